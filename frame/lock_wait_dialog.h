#pragma once

#include <memory>

#include <wx/progdlg.h>
#include <wx/string.h>

#include "frame/nested_loop_guard.h"

// Waits for another program to let go of a file's save lock without
// freezing the window: from the first wait on, a dialog says who waits for
// what and offers Cancel, and the event loop runs while it waits.
class LockWaitDialog {
  public:
    LockWaitDialog(wxWindow* parent, const wxString& fileName);

    // A LockWaiter: one step of the wait; false once the user cancelled.
    bool Wait();

  private:
    wxWindow* m_parent;
    wxString m_fileName;
    std::unique_ptr<NestedLoopGuard> m_guard;
    std::unique_ptr<wxProgressDialog> m_dialog;
};
