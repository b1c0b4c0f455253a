#pragma once

#include <gtest/gtest.h>

// Turns toolkit assertions into test failures instead of dialogs or aborts.
void InstallAssertHandler();

// Fails a test that runs longer than `seconds` by ending the process with a
// message naming it, so a stuck test cannot hang CI.
void InstallWatchdog(int seconds);
