/*
 * Starts wxWidgets once per process and turns a failed check into an abort.
 */
#include "fuzz_support.h"

#include <cstdio>

#include <wx/init.h>
#include <wx/log.h>

void StartFuzzing() {
    static bool started = false;
    // Targets call this for every input, all in one process.
    if (started) return;
    started = true;
    wxInitialize();
    wxLog::EnableLogging(false);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::abort();
}
