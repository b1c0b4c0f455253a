#pragma once

// Marks the time the program spends inside a nested event loop: the scan's
// progress dialog, a modal dialog, a popup menu, a drag, a log message box.
// Events keep flowing there, timers included, but work that needs the main
// window to itself (a scan) must wait until the last such loop has ended.
class NestedLoopGuard {
  public:
    NestedLoopGuard();
    ~NestedLoopGuard();
    NestedLoopGuard(const NestedLoopGuard&) = delete;
    NestedLoopGuard& operator=(const NestedLoopGuard&) = delete;
};

// True while any NestedLoopGuard lives.
bool InsideNestedLoop();
