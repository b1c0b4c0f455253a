#include "fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <wx/init.h>
#include <wx/log.h>

void StartFuzzing() {
    static bool started = false;
    if (started) return;
    started = true;
    wxInitialize();
    wxLog::EnableLogging(false);
    char folder[] = "/tmp/brindlemark-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) Fail("no working folder");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::abort();
}
