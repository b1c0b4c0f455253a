#include "frame/nested_loop_guard.h"

#include <wx/app.h>

namespace {
int nestedLoopDepth = 0;
}

NestedLoopGuard::NestedLoopGuard() {
    ++nestedLoopDepth;
}

NestedLoopGuard::~NestedLoopGuard() {
    // The held work runs from the next idle event, which this makes sure comes.
    if (--nestedLoopDepth == 0) wxWakeUpIdle();
}

bool InsideNestedLoop() {
    return nestedLoopDepth > 0;
}
