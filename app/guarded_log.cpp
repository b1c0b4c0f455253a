/*
 * Keeps a NestedLoopGuard alive until the base class's Flush has returned.
 */
#include "app/guarded_log.h"

#include "frame/nested_loop_guard.h"

void GuardedLogGui::Flush() {
    NestedLoopGuard guard;
    wxLogGui::Flush();
}
