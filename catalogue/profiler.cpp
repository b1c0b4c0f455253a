#include "catalogue/profiler.h"

#include <map>

#include <wx/log.h>
#include <wx/time.h>

namespace {
// Program-wide, GUI thread only. The clock starts with the program, so the
// first mark charges "STOP" with the time since start-up.
std::string profilerSection = "STOP";
wxLongLong profilerLastTime = wxGetLocalTimeMillis();
std::map<std::string, wxLongLong> profilerTotals;
}  // namespace

void ProfilerMark(std::string section) {
    const wxLongLong now = wxGetLocalTimeMillis();
    profilerTotals[profilerSection] += now - profilerLastTime;
    profilerLastTime = now;
    profilerSection = std::move(section);
}

void ProfilerReport() {
    wxLogDebug("PROFILING");
    for (const auto& [name, total] : profilerTotals) {
        wxLogDebug("%20s : %15lld", wxString(name), static_cast<long long>(total.GetValue()));
    }
}
