#pragma once

#include <cstdlib>
#include <string>

// Sets the toolkit up once for a fuzz target. Logging is off: the inputs are
// meant to be bad.
void StartFuzzing();

// Stops the run with a message: libFuzzer keeps the input that caused it.
[[noreturn]] void Fail(const std::string& what);
