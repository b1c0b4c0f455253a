#include "store/project_file.h"

#include <climits>

#include <wx/filefn.h>
#include <wx/log.h>

#include "store/text_decoding.h"

const wxString kProjectFileName = "project.bmkcat";

namespace {
const char kNotesLineBreak[] = "---%%%ENTER%%%---";
constexpr size_t kPieceBytes = 1 << 20;

// True when every line left is empty; reads them all.
bool OnlyEmptyLinesLeft(DecodedLines& lines) {
    for (wxString line; lines.Next(line);) {
        if (!line.empty()) return false;
    }
    return true;
}

// The records of `bytes` into the empty map `records`; the number of the
// first line that should start a record and cannot, 0 when there is none.
size_t ParseRecords(const std::string& bytes, AssetRecordMap& records) {
    static const wxString lineBreak = kNotesLineBreak, newLine = "\n";
    DecodedLines lines(bytes);
    wxString key, tags, rating, notes, spare;
    for (size_t keyLine = 1; lines.Next(key); keyLine += kProjectFileLinesPerRecord) {
        lines.Next(tags);
        lines.Next(rating);
        lines.Next(notes);
        bool sparesEmpty = true;
        for (size_t i = 4; i < kProjectFileLinesPerRecord; ++i) {
            lines.Next(spare);
            sparesEmpty = sparesEmpty && spare.empty();
        }
        if (!key.Contains('/')) {
            const bool blank = key.empty() && tags.empty() && notes.empty() && sparesEmpty;
            if (blank && rating.empty() && OnlyEmptyLinesLeft(lines)) break;
            // Earlier versions read empty lines at the end as a record with an
            // empty key and wrote it back like this.
            if (!blank || rating != "0") return keyLine;
        }
        // Files are written in key order: most keys go to the end of the map.
        AssetRecord& record = records.try_emplace(records.end(), key)->second;
        SetTagsText(record, tags);
        record.rating = ParseRating(rating);
        notes.Replace(lineBreak, newLine);
        record.notes = notes;
    }
    return 0;
}
}  // namespace

int ParseRating(const wxString& line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\v' ||
                               line[i] == '\f' || line[i] == '\r' || line[i] == '\n')) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // Saturate instead of overflowing on absurdly long numbers.
        value = value * 10 + (line[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

void AppendProjectFileRecord(TextWriter& writer, const wxString& key, const AssetRecord& record) {
    static const std::string emptyLine;
    writer.Line(key);
    writer.Line(record.tagsText);
    writer.Line(std::to_string(record.rating));
    writer.EscapedLine(record.notes, kNotesLineBreak);
    for (size_t i = 0; i < kProjectFileLinesPerRecord - 4; ++i) writer.Line(emptyLine);
}

bool FormatProjectFile(const AssetRecordMap& records, const ByteSink& sink) {
    TextWriter writer;
    std::string& bytes = writer.Bytes();
    for (const auto& [key, record] : records) {
        AppendProjectFileRecord(writer, key, record);
        if (bytes.size() >= kPieceBytes) {
            if (!sink(bytes)) return false;
            bytes.clear();
        }
    }
    return sink(bytes);
}

bool MergeProjectFileBytes(const std::string& bytes, AssetRecordMap& records,
                           size_t* misalignedLine) {
    // Read aside first: records that do not line up must leave the store as it was.
    AssetRecordMap read;
    const size_t badLine = ParseRecords(bytes, read);
    if (misalignedLine != nullptr) *misalignedLine = badLine;
    if (badLine != 0) return false;
    if (records.empty()) {
        records.swap(read);
        return true;
    }
    for (const auto& [key, from] : read) CopyAnnotation(from, records[key]);
    return true;
}

bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records, FileStamp* written) {
    return WriteFileAtomically(
        fileName, [&records](const ByteSink& sink) { return FormatProjectFile(records, sink); },
        written);
}

bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes, stamp)) return false;
    size_t misalignedLine;
    if (MergeProjectFileBytes(bytes, records, &misalignedLine)) return true;
    wxLogWarning(
        "'%s' was not loaded: line %zu should start a record with an asset's path, but holds "
        "none. A line was probably taken out or added by hand there, and every record after it "
        "would be read shifted.",
        fileName, misalignedLine);
    return false;
}

bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records) {
    return !wxFileExists(fileName) || ReadProjectFile(fileName, records);
}
