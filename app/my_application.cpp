/*
 * Sets up picture handling and logging, then either opens the main window or, if the folder dialog
 * brings no usable folder, ends quietly. The static flags must be set before wxEntry, since OnInit
 * reads them.
 */
#include "app/my_application.h"

#include <string>

#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include "app/command_line.h"
#include "app/message_log.h"
#include "frame/organizer_frame.h"
#include "resources/resources.h"

bool MyApplication::s_askForFolder = false;
bool MyApplication::s_showDebugLog = false;

bool MyApplication::OnInit() {
    AddOwnPictureHandler();
    // SetActiveTarget hands back the previous target, which the caller then owns.
    delete wxLog::SetActiveTarget(new MessageLog);
    if (!s_showDebugLog) wxLog::SetLogLevel(wxLOG_Info);
    if (s_askForFolder && !ChooseFolder()) {
        m_quitAtOnce = true;
        // Returning false would count as a failed start; with true, OnRun sees the flag and exits
        // with 0 without entering the event loop.
        return true;
    }
    OrganizerFrame* frame = new OrganizerFrame();
    frame->Show(true);
    return true;
}

bool MyApplication::ChooseFolder() {
    wxDirDialog dialog(nullptr,
                       "Choose the folder of your collection (the one that holds \"assets\")",
                       wxGetHomeDir(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    std::string message;
    if (EnterFolder(std::string(dialog.GetPath().fn_str()), message)) return true;
    wxLogError("%s", wxString::FromUTF8(message));
    return false;
}

int MyApplication::OnRun() {
    return m_quitAtOnce ? 0 : wxApp::OnRun();
}

int MyApplication::OnExit() {
    return 0;
}
