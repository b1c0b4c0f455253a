// Any bytes as a project file, read and written in memory: what loads must
// format, reload and format again to the same bytes, with every record where
// it was; a file with a line that holds anything never loads as nothing; the
// lines decoded one by one are those of the whole decoded text. The same
// bytes as a journal never crash its reader; framed, they read back as the
// records they load as, and a frame cut short gives none of them.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "harness/line_cutting.h"
#include "store/asset_record.h"
#include "store/journal_frames.h"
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
bool SameRecords(const AssetRecordMap& a, const AssetRecordMap& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !SameAnnotation(i->second, j->second)) return false;
    }
    return true;
}

void CheckJournalOf(const std::string& bytes, const AssetRecordMap& loaded) {
    const std::string framed =
        JournalMagic() + JournalBaseFrame(FileStamp()) + JournalRecordFrame(bytes);
    JournalContents read;
    size_t misaligned = 0;
    if (!ReadJournal(framed, read, misaligned) || read.damagedAt != 0 || !read.baseKnown) {
        Fail("a whole journal did not read");
    }
    if (!SameRecords(read.records, loaded)) Fail("a journal's records differ from the file's");
    if (!ReadJournal(framed.substr(0, framed.size() - 1), read, misaligned) ||
        read.damagedAt == 0 || !read.records.empty()) {
        Fail("a frame cut short counted");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DecodedLines decoded(bytes);
    std::vector<std::wstring> lines;
    for (wxString line; decoded.Next(line);) lines.push_back(line.ToStdWstring());
    if (lines != CutLines(DecodeText(bytes))) Fail("lines differ from those of the whole text");
    JournalContents asJournal;
    size_t misaligned = 0;
    ReadJournal(bytes, asJournal, misaligned);
    AssetRecordMap loaded;
    if (!MergeProjectFileBytes(bytes, loaded)) return 0;
    bool anyText = false;
    for (const std::wstring& line : lines) anyText = anyText || !line.empty();
    if (loaded.empty() && anyText) Fail("a file with content loaded as nothing");
    CheckJournalOf(bytes, loaded);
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
