#pragma once

#include <string>

// A named-section stopwatch for the scan: each mark closes the open section,
// adding the time since the previous mark to its total, and opens `section`.
void ProfilerMark(std::string section);

// Writes "PROFILING" and one "%20s : %15d" line per section, in name order, to
// the debug log. Totals are in milliseconds and are never reset.
void ProfilerReport();
