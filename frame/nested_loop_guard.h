#pragma once

// Marks the time the program spends inside a nested event loop: a modal
// dialog or message box, the scan's progress dialog, a popup menu, a drag.
// Events keep flowing there, timers included, but work that needs the main
// window to itself (a scan) must wait until the last such loop has ended.
// Modal dialogs and message boxes are seen by the toolkit's modal dialog hook
// (see below); the other loops each take a guard of their own.
class NestedLoopGuard {
  public:
    NestedLoopGuard();
    ~NestedLoopGuard();
    NestedLoopGuard(const NestedLoopGuard&) = delete;
    NestedLoopGuard& operator=(const NestedLoopGuard&) = delete;
};

// Counts every modal dialog and message box of the program, the log's
// included, as a nested loop while it is shown. Once per process is enough.
void TreatModalDialogsAsNestedLoops();

// True while any NestedLoopGuard lives or any modal dialog is shown.
bool InsideNestedLoop();
