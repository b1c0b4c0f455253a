#include "harness/event_pump.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <wx/evtloop.h>

namespace {
// One turn of the active event loop, waiting at most a few milliseconds for
// something to happen. Idle handling runs as in the main loop: when the
// toolkit has nothing else to do.
void PumpOnce() {
    wxEventLoopBase::GetActive()->DispatchTimeout(5);
}
}  // namespace

int TestTimeScale() {
    static const int scale = [] {
        const char* text = std::getenv("BRINDLEMARK_TEST_TIME_SCALE");
        const int value = text != nullptr ? std::atoi(text) : 1;
        return value > 0 ? value : 1;
    }();
    return scale;
}

int RunWithActiveEventLoop(const std::function<int()>& body) {
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return body();
}

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const long long deadline = NowMs() + static_cast<long long>(timeoutMs) * TestTimeScale();
    while (!done()) {
        if (NowMs() > deadline) return false;
        PumpOnce();
    }
    return true;
}

void PumpFor(int ms) {
    const long long deadline = NowMs() + static_cast<long long>(ms) * TestTimeScale();
    while (NowMs() < deadline) PumpOnce();
}

double PumpForLongestTurn(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    double longest = 0;
    while (Clock::now() < deadline) {
        const Clock::time_point start = Clock::now();
        PumpOnce();
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return longest;
}
