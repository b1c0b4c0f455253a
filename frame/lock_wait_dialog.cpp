#include "frame/lock_wait_dialog.h"

#include <chrono>

#include <wx/utils.h>

#include "store/side_file_lock.h"

LockWaitDialog::LockWaitDialog(wxWindow* parent, const wxString& fileName)
    : m_parent(parent), m_fileName(fileName) {}

bool LockWaitDialog::Wait() {
    if (!m_dialog) {
        m_guard = std::make_unique<NestedLoopGuard>();
        m_dialog = std::make_unique<wxProgressDialog>(
            "Saving",
            wxString::Format("Brindlemark is waiting to save '%s': another program holds its "
                             "lock '%s', or is still writing the file.",
                             m_fileName, LockFileName(m_fileName)),
            100, m_parent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    }
    // Short sleeps between the dialog's turns of the event loop: the window
    // answers within a few milliseconds, and the wait costs no processor.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(LOCK_STEP_MS);
    while (std::chrono::steady_clock::now() < end) {
        if (!m_dialog->Pulse()) return false;
        wxMilliSleep(10);
    }
    return true;
}
