#pragma once

#include <functional>

// Lets the toolkit run (events, timers, idle handling) until `done` holds or
// `timeoutMs` has passed. Returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Lets the toolkit run for `ms` milliseconds.
void PumpFor(int ms);

// Milliseconds on a monotonic clock, for measuring delays in tests.
long long NowMs();
