#include "store/project_file.h"

#include <climits>
#include <functional>
#include <set>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "store/text_decoding.h"

const wxString PROJECT_FILE_NAME = "project.bmkcat";

namespace {
const char NOTES_LINE_BREAK[] = "---%%%ENTER%%%---";
constexpr size_t PIECE_BYTES = 1 << 20;

// True when every line left is empty; reads them all.
bool OnlyEmptyLinesLeft(DecodedLines& lines) {
    for (wxString line; lines.Next(line);) {
        if (!line.empty()) return false;
    }
    return true;
}

// Hands the records of `bytes` to `take`; what did not read goes to
// `reading`. Stops at the first line that does not fit a record.
void VisitRecords(const std::string& bytes, const RecordVisitor& take, RecordsReading& reading) {
    static const wxString lineBreak = NOTES_LINE_BREAK, newLine = "\n";
    DecodedLines lines(bytes);
    wxString key, tags, rating, notes, spare;
    for (size_t keyLine = 1; lines.Next(key); keyLine += PROJECT_FILE_LINES_PER_RECORD) {
        // A record whose four lines of content are not all there, or whose
        // last one the file ends inside, was cut short (empty lines that end
        // it may be missing: editors drop them).
        const bool hasTags = lines.Next(tags);
        const bool hasRating = lines.Next(rating);
        const bool hasNotes = lines.Next(notes);
        const bool whole = hasTags && hasRating && hasNotes && !lines.LastLineUnended();
        if (!whole && key.Contains('/')) reading.lastRecordCutShort = true;
        size_t spareWithText = 0;
        for (size_t i = 4; i < PROJECT_FILE_LINES_PER_RECORD; ++i) {
            lines.Next(spare);
            if (!spare.empty() && spareWithText == 0) spareWithText = keyLine + i;
        }
        if (!key.Contains('/')) {
            const bool blank = key.empty() && tags.empty() && notes.empty() && spareWithText == 0;
            if (blank && rating.empty() && OnlyEmptyLinesLeft(lines)) break;
            // Earlier versions read empty lines at the end as a record with an
            // empty key and wrote it back like this.
            if (!blank || rating != "0") {
                reading.misalignedLine = keyLine;
                return;
            }
        }
        // A line where an empty one belongs means lines were added or taken
        // out above it, as much as a key without a path does.
        if (spareWithText != 0) {
            reading.misalignedLine = spareWithText;
            reading.spareLineHoldsText = true;
            return;
        }
        notes.Replace(lineBreak, newLine);
        if (take(key, tags, ParseRating(rating), notes) && reading.duplicateKeys++ == 0) {
            reading.firstDuplicate = key;
            reading.firstDuplicateLines[1] = keyLine;
        }
    }
}

// The line of the first record under `key`.
size_t FirstLineOfKey(const std::string& bytes, const wxString& key) {
    DecodedLines lines(bytes);
    wxString line;
    for (size_t number = 1; lines.Next(line); ++number) {
        if ((number - 1) % PROJECT_FILE_LINES_PER_RECORD == 0 && line == key) return number;
    }
    return 0;
}
// Once per file and run: a save reads the file again and would say it again.
void ReportDuplicateKeys(const wxString& fileName, const RecordsReading& reading) {
    static std::set<wxString> reported;
    if (reading.duplicateKeys == 0) return;
    wxFileName absolute(fileName);
    absolute.MakeAbsolute();
    if (!reported.insert(absolute.GetFullPath()).second) return;
    wxLogWarning(
        "'%s' holds %zu records whose asset has an earlier record in the file; the later "
        "record counts. The first is '%s', at lines %zu and %zu.",
        fileName, reading.duplicateKeys, reading.firstDuplicate, reading.firstDuplicateLines[0],
        reading.firstDuplicateLines[1]);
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
    writer.EscapedLine(record.notes, NOTES_LINE_BREAK);
    for (size_t i = 0; i < PROJECT_FILE_LINES_PER_RECORD - 4; ++i) writer.Line(emptyLine);
}

ProjectFileFormatter::ProjectFileFormatter(const ByteSink& sink) : m_sink(sink) {}

bool ProjectFileFormatter::Add(const wxString& key, const AssetRecord& record) {
    AppendProjectFileRecord(m_writer, key, record);
    std::string& bytes = m_writer.Bytes();
    if (bytes.size() < PIECE_BYTES) return true;
    if (!m_sink(bytes)) return false;
    bytes.clear();
    return true;
}

bool ProjectFileFormatter::Finish() {
    return m_sink(m_writer.Bytes());
}

bool FormatProjectFile(const AssetRecordMap& records, const ByteSink& sink) {
    ProjectFileFormatter formatter(sink);
    for (const auto& [key, record] : records) {
        if (!formatter.Add(key, record)) return false;
    }
    return formatter.Finish();
}

void ForEachProjectFileRecord(const std::string& bytes, const RecordVisitor& take,
                              RecordsReading& reading) {
    reading = RecordsReading();
    VisitRecords(bytes, take, reading);
    if (reading.misalignedLine == 0 && reading.duplicateKeys != 0) {
        reading.firstDuplicateLines[0] = FirstLineOfKey(bytes, reading.firstDuplicate);
    }
}

bool MergeProjectFileBytes(const std::string& bytes, AssetRecordMap& records,
                           RecordsReading* reading) {
    // Read aside first: records that do not line up must leave the store as it was.
    AssetRecordMap read;
    RecordsReading local;
    RecordsReading& result = reading != nullptr ? *reading : local;
    ForEachProjectFileRecord(
        bytes,
        [&read](const wxString& key, const wxString& tags, int rating, wxString& notes) {
            // Files are written in key order: most keys go to the end of the map.
            const size_t before = read.size();
            AssetRecord& record = read.try_emplace(read.end(), key)->second;
            SetTagsText(record, tags);
            record.rating = rating;
            record.notes = std::move(notes);
            return read.size() == before;
        },
        result);
    if (result.misalignedLine != 0) return false;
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

namespace {

// Reads `fileName` and hands its bytes to `parse`, which says whether its
// records line up; says why when they do not, or which key came twice.
bool ReadRecordsOf(const wxString& fileName, FileStamp* stamp, RecordsReading* found,
                   const std::function<bool(const std::string&, RecordsReading&)>& parse) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes, stamp)) return false;
    RecordsReading local;
    RecordsReading& reading = found != nullptr ? *found : local;
    if (parse(bytes, reading)) {
        ReportDuplicateKeys(fileName, reading);
        return true;
    }
    if (reading.spareLineHoldsText) {
        wxLogWarning(
            "'%s' was not loaded: line %zu should be one of the empty lines that end a record, "
            "but holds text. A line was probably added or taken out by hand above it, and "
            "every record after it would be read shifted.",
            fileName, reading.misalignedLine);
    } else {
        wxLogWarning(
            "'%s' was not loaded: line %zu should start a record with an asset's path, but "
            "holds none. A line was probably taken out or added by hand there, and every "
            "record after it would be read shifted.",
            fileName, reading.misalignedLine);
    }
    return false;
}

}  // namespace

bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp,
                     RecordsReading* found) {
    return ReadRecordsOf(fileName, stamp, found,
                         [&records](const std::string& bytes, RecordsReading& reading) {
                             return MergeProjectFileBytes(bytes, records, &reading);
                         });
}

bool ReadProjectFileRecords(const wxString& fileName, const RecordVisitor& take,
                            RecordsReading* found) {
    return ReadRecordsOf(fileName, nullptr, found,
                         [&take](const std::string& bytes, RecordsReading& reading) {
                             ForEachProjectFileRecord(bytes, take, reading);
                             return reading.misalignedLine == 0;
                         });
}

bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records) {
    return FileIsAbsent(fileName) || ReadProjectFile(fileName, records);
}
