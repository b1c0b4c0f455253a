#pragma once

#include <wx/app.h>

// Starts the program: registers the image formats and opens the one main window.
class MyApplication : public wxApp {
  public:
    // Started from the desktop menu without a folder: ask for one first.
    static void AskForFolderAtStart(bool ask) { s_askForFolder = ask; }
    // The debug log (the stopwatch's report of every scan) reaches the
    // terminal only when asked for.
    static void ShowDebugLog(bool show) { s_showDebugLog = show; }

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

  private:
    // Asks for the collection folder and enters it; false when the user cancelled.
    bool ChooseFolder();

    static bool s_askForFolder;
    static bool s_showDebugLog;
    bool m_quitAtOnce = false;
};
