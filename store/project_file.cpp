#include "store/project_file.h"

#include <climits>

#include <wx/filefn.h>

#include "store/atomic_file.h"
#include "store/text_decoding.h"
#include "store/text_lines.h"

const wxString kProjectFileName = "project.bmkcat";

namespace {
const char kNotesLineBreak[] = "---%%%ENTER%%%---";
constexpr size_t kLinesPerRecord = 7;
constexpr size_t kPieceBytes = 1 << 20;

void MergeProjectFileBytes(const std::string& bytes, AssetRecordMap& records) {
    static const wxString lineBreak = kNotesLineBreak, newLine = "\n";
    DecodedLines lines(bytes);
    wxString key, tags, rating, notes, ignored;
    while (lines.Next(key)) {
        lines.Next(tags);
        lines.Next(rating);
        lines.Next(notes);
        for (size_t i = 0; i < kLinesPerRecord - 4; ++i) lines.Next(ignored);
        // Files are written in key order: most keys go to the end of the map.
        AssetRecord& record = records.try_emplace(records.end(), key)->second;
        SetTagsText(record, tags);
        record.rating = ParseRating(rating);
        notes.Replace(lineBreak, newLine);
        record.notes = notes;
    }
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

bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records) {
    return WriteFileAtomically(fileName, [&records](const ByteSink& sink) {
        // Written a piece at a time: a million records need no buffer of
        // the file's size.
        TextWriter writer;
        std::string& bytes = writer.Bytes();
        bytes.reserve(2 * kPieceBytes);
        const std::string emptyLine;
        for (const auto& [key, record] : records) {
            writer.Line(key);
            writer.Line(record.tagsText);
            writer.Line(std::to_string(record.rating));
            writer.EscapedLine(record.notes, kNotesLineBreak);
            writer.Line(emptyLine);
            writer.Line(emptyLine);
            writer.Line(emptyLine);
            if (bytes.size() >= kPieceBytes) {
                if (!sink(bytes)) return false;
                bytes.clear();
            }
        }
        return sink(bytes);
    });
}

bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes, stamp)) return false;
    MergeProjectFileBytes(bytes, records);
    return true;
}

bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records) {
    return !wxFileExists(fileName) || ReadProjectFile(fileName, records);
}
