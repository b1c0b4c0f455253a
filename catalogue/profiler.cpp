#include "catalogue/profiler.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/time.h>

namespace {
// Program-wide, GUI thread only. The clock starts with the program, so the
// first mark charges "STOP" with the time since start-up.
const char* profilerSection = "STOP";
wxLongLong profilerLastTime = wxGetLocalTimeMillis();
std::map<std::string, wxLongLong> profilerTotals;
// The totals already found, by the address of the name they were found by:
// a scan marks ten sections per asset, and a search by text per mark would
// cost more than the clock.
std::vector<std::pair<const char*, wxLongLong*>> profilerTotalsByName;

wxLongLong& TotalOf(const char* section) {
    for (const auto& [name, total] : profilerTotalsByName) {
        if (name == section) return *total;
    }
    wxLongLong& total = profilerTotals[section];  // map entries never move
    profilerTotalsByName.emplace_back(section, &total);
    return total;
}
}  // namespace

void ProfilerMark(const char* section) {
    const wxLongLong now = wxGetLocalTimeMillis();
    TotalOf(profilerSection) += now - profilerLastTime;
    profilerLastTime = now;
    profilerSection = section;
}

void ProfilerReport() {
    wxLogDebug("PROFILING");
    for (const auto& [name, total] : profilerTotals) {
        wxLogDebug("%20s : %15lld", wxString(name), static_cast<long long>(total.GetValue()));
    }
}
