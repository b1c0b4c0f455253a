#pragma once

#include <string>

// Reads one line of the stopwatch's report, "<name right-aligned> : <total>",
// into its section name and total. False for any other line.
bool ParseProfilerLine(const std::string& text, std::string& name, long long& total);
