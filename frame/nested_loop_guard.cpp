#include "frame/nested_loop_guard.h"

#include <wx/app.h>
#include <wx/modalhook.h>

namespace {
int nestedLoopDepth = 0;

void EnterNestedLoop() {
    ++nestedLoopDepth;
}

void LeaveNestedLoop() {
    // The held work runs from the next idle event, which this makes sure comes.
    if (--nestedLoopDepth == 0) wxWakeUpIdle();
}

class ModalDialogHook : public wxModalDialogHook {
  protected:
    int Enter(wxDialog*) override {
        EnterNestedLoop();
        return wxID_NONE;  // the dialog is shown as usual
    }
    void Exit(wxDialog*) override { LeaveNestedLoop(); }
};
}  // namespace

NestedLoopGuard::NestedLoopGuard() {
    EnterNestedLoop();
}

NestedLoopGuard::~NestedLoopGuard() {
    LeaveNestedLoop();
}

void TreatModalDialogsAsNestedLoops() {
    static ModalDialogHook hook;
    static bool registered = false;
    if (registered) return;
    registered = true;
    hook.Register();
}

bool InsideNestedLoop() {
    return nestedLoopDepth > 0;
}
