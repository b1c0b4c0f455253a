#pragma once

#include <wx/app.h>

// Starts the program: registers the image formats and opens the one main window.
class MyApplication : public wxApp {
  public:
    bool OnInit() override;
    int OnExit() override;
};
