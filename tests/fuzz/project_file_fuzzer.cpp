// Any bytes as a project file, read and written in memory: what loads must
// format, reload and format again to the same bytes, with every record where
// it was; a file with a line that holds anything never loads as nothing; the
// lines decoded one by one are those of the whole decoded text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "harness/line_cutting.h"
#include "store/asset_record.h"
#include "store/project_file.h"
#include "store/text_decoding.h"

namespace {
std::string Formatted(const AssetRecordMap& records) {
    std::string bytes;
    FormatProjectFile(records, [&bytes](const std::string& piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DecodedLines decoded(bytes);
    std::vector<std::wstring> lines;
    for (wxString line; decoded.Next(line);) lines.push_back(line.ToStdWstring());
    if (lines != CutLines(DecodeText(bytes))) Fail("lines differ from those of the whole text");
    AssetRecordMap loaded;
    if (!MergeProjectFileBytes(bytes, loaded)) return 0;
    bool anyText = false;
    for (const std::wstring& line : lines) anyText = anyText || !line.empty();
    if (loaded.empty() && anyText) Fail("a file with content loaded as nothing");
    const std::string first = Formatted(loaded);
    AssetRecordMap reloaded;
    if (!MergeProjectFileBytes(first, reloaded)) Fail("reload failed");
    if (Formatted(reloaded) != first) Fail("saves differ");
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
