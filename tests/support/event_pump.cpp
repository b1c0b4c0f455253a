#include "support/event_pump.h"

#include <chrono>

#include <wx/evtloop.h>

namespace {
// One turn of the active event loop, waiting at most a few milliseconds for
// something to happen. Idle handling runs as in the main loop: when the
// toolkit has nothing else to do.
void PumpOnce() {
    wxEventLoopBase::GetActive()->DispatchTimeout(5);
}
}  // namespace

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    while (!done()) {
        if (NowMs() > deadline) return false;
        PumpOnce();
    }
    return true;
}

void PumpFor(int ms) {
    const long long deadline = NowMs() + ms;
    while (NowMs() < deadline) PumpOnce();
}
