// Any bytes as a project file: what loads must save, reload and save again
// to the same bytes, with every record where it was; a file with anything
// beyond a byte-order mark never loads as nothing; the lines decoded one by
// one are those of the whole decoded text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "harness/line_cutting.h"
#include "harness/temp_folder.h"
#include "store/asset_record.h"
#include "store/project_file.h"
#include "store/text_decoding.h"

namespace {
// True when `bytes` hold more than a byte-order mark.
bool BeyondAByteOrderMark(const std::string& bytes) {
    for (const std::string& mark :
         {std::string("\x00\x00\xFE\xFF", 4), std::string("\xFF\xFE\x00\x00", 4),
          std::string("\xEF\xBB\xBF"), std::string("\xFE\xFF"), std::string("\xFF\xFE")}) {
        if (bytes.compare(0, mark.size(), mark) == 0) return bytes.size() > mark.size();
    }
    return !bytes.empty();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DecodedLines decoded(bytes);
    std::vector<std::wstring> lines;
    for (wxString line; decoded.Next(line);) lines.push_back(line.ToStdWstring());
    if (lines != CutLines(DecodeText(bytes))) Fail("lines differ from those of the whole text");
    WriteFile("input.bmkcat", bytes);
    AssetRecordMap loaded;
    if (!LoadProjectFile("input.bmkcat", loaded)) return 0;
    if (loaded.empty() && BeyondAByteOrderMark(bytes))
        Fail("a file with content loaded as nothing");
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
