// Any bytes as a project file: what loads must save, reload and save again
// to the same bytes, with every record where it was.
#include <cstdint>

#include "fuzz_support.h"
#include "store/project_file.h"
#include "support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    WriteFile("input.bmkcat", std::string(reinterpret_cast<const char*>(data), size));
    AssetRecordMap loaded;
    if (!LoadProjectFile("input.bmkcat", loaded)) return 0;
    if (!SaveProjectFile("first.bmkcat", loaded)) Fail("first save failed");
    AssetRecordMap reloaded;
    if (!LoadProjectFile("first.bmkcat", reloaded)) Fail("reload failed");
    if (!SaveProjectFile("second.bmkcat", reloaded)) Fail("second save failed");
    if (ReadFile("first.bmkcat") != ReadFile("second.bmkcat")) Fail("saves differ");
    if (loaded.size() != reloaded.size()) Fail("record count changed");
    for (const auto& [key, record] : loaded) {
        const auto found = reloaded.find(key);
        if (found == reloaded.end()) Fail("a key changed");
        const AssetRecord& again = found->second;
        if (again.rating != record.rating || again.tagsText != record.tagsText ||
            again.notes != record.notes || again.tags != record.tags) {
            Fail("a record moved or changed: " + std::string(key.utf8_str()));
        }
    }
    return 0;
}
