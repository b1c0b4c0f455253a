#include "store/project_file.h"

#include <climits>

#include <wx/filefn.h>

#include "store/atomic_file.h"
#include "store/text_lines.h"

const wxString kProjectFileName = "project.bmkcat";

namespace {
const wxString kNotesLineBreak = "---%%%ENTER%%%---";
constexpr size_t kLinesPerRecord = 7;
}  // namespace

wxArrayString ProjectFileLines(const AssetRecordMap& records) {
    wxArrayString lines;
    lines.reserve(records.size() * kLinesPerRecord);
    for (const auto& [key, record] : records) {
        wxString notes = record.notes;
        notes.Replace("\r", "");
        notes.Replace("\n", kNotesLineBreak);
        lines.push_back(key);
        lines.push_back(record.tagsText);
        lines.push_back(wxString::Format("%d", record.rating));
        lines.push_back(notes);
        lines.push_back(wxString());
        lines.push_back(wxString());
        lines.push_back(wxString());
    }
    return lines;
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

void MergeProjectFileLines(const wxArrayString& lines, AssetRecordMap& records) {
    const size_t count = lines.size();
    auto lineAt = [&](size_t index) { return index < count ? lines[index] : wxString(); };
    for (size_t i = 0; i < count; i += kLinesPerRecord) {
        AssetRecord& record = records[lines[i]];
        SetTagsText(record, lineAt(i + 1));
        record.rating = ParseRating(lineAt(i + 2));
        wxString notes = lineAt(i + 3);
        notes.Replace(kNotesLineBreak, "\n");
        record.notes = notes;
    }
}

bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records) {
    return WriteFileAtomically(fileName, EncodeTextLines(ProjectFileLines(records)));
}

bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp) {
    wxArrayString lines;
    if (!ReadTextLines(fileName, lines, stamp)) return false;
    MergeProjectFileLines(lines, records);
    return true;
}

bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records) {
    return !wxFileExists(fileName) || ReadProjectFile(fileName, records);
}
