#pragma once

// A named-section stopwatch for the scan: each mark closes the open section,
// adding the time since the previous mark to its total, and opens `section`.
// The name must stay valid for the rest of the program: a literal.
void ProfilerMark(const char* section);

// Writes "PROFILING" and one "%20s : %15d" line per section, in name order, to
// the debug log. Totals are in milliseconds and are never reset.
void ProfilerReport();
