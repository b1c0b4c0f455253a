#include "store/project_file.h"

#include <climits>

#include <wx/filefn.h>

#include "store/atomic_file.h"
#include "store/text_lines.h"

const wxString kProjectFileName = "project.bmkcat";

namespace {
const char kNotesLineBreak[] = "---%%%ENTER%%%---";
constexpr size_t kLinesPerRecord = 7;

// Lines of the record's own texts plus what every record adds: the rating and
// seven line ends. Enough for most files, so the buffer grows once.
size_t EstimatedBytes(const AssetRecordMap& records) {
    size_t characters = 0;
    for (const auto& [key, record] : records) {
        characters += key.length() + record.tagsText.length() + record.notes.length() + 16;
    }
    return characters + characters / 8;
}
}  // namespace

std::string ProjectFileBytes(const AssetRecordMap& records) {
    TextWriter writer;
    writer.Bytes().reserve(EstimatedBytes(records));
    const std::string emptyLine;
    for (const auto& [key, record] : records) {
        writer.Line(key);
        writer.Line(record.tagsText);
        writer.Line(std::to_string(record.rating));
        writer.EscapedLine(record.notes, kNotesLineBreak);
        writer.Line(emptyLine);
        writer.Line(emptyLine);
        writer.Line(emptyLine);
    }
    return std::move(writer.Bytes());
}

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

void MergeProjectFileText(const std::wstring& text, AssetRecordMap& records) {
    static const wxString lineBreak = kNotesLineBreak, newLine = "\n";
    LineCursor lines(text);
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

bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records) {
    return WriteFileAtomically(fileName, ProjectFileBytes(records));
}

bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp) {
    std::wstring text;
    if (!ReadTextFile(fileName, text, stamp)) return false;
    MergeProjectFileText(text, records);
    return true;
}

bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records) {
    return !wxFileExists(fileName) || ReadProjectFile(fileName, records);
}
