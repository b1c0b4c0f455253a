#pragma once

#include <functional>

// Lets the toolkit run (events, timers, idle handling) until `done` holds or
// `timeoutMs` has passed. Returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Lets the toolkit run for `ms` milliseconds.
void PumpFor(int ms);

// The same, returning the longest single turn of the loop in milliseconds:
// how long the window could not answer the user at worst.
double PumpForLongestTurn(int ms);

// The factor BRINDLEMARK_TEST_TIME_SCALE stretches every wait by (1 when unset);
// under valgrind everything takes many times longer.
int TestTimeScale();

// Runs `body` with a fresh event loop active, so that PumpUntil and PumpFor
// turn it; for test and benchmark programs that drive the window themselves.
int RunWithActiveEventLoop(const std::function<int()>& body);

// Milliseconds on a monotonic clock, for measuring delays in tests.
long long NowMs();
