#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

#include "store/asset_record.h"
#include "store/atomic_file.h"
#include "store/file_stamp.h"
#include "store/text_lines.h"

extern const wxString PROJECT_FILE_NAME;  // "project.bmkcat"

// Key, tags text, rating, notes, three empty lines.
constexpr size_t PROJECT_FILE_LINES_PER_RECORD = 7;

// The integer at the start of a rating line, 0 when it does not start with one.
int ParseRating(const wxString& line);

// Appends the lines of one record: key, tags text, rating, notes (line breaks
// escaped), three empty lines.
void AppendProjectFileRecord(TextWriter& writer, const wxString& key, const AssetRecord& record);

// Hands the bytes of a project file holding `records`, in key order, to
// `sink` a piece at a time, so a large store needs no buffer of the file's
// size. False as soon as the sink returns false.
bool FormatProjectFile(const AssetRecordMap& records, const ByteSink& sink);

// The same for records handed over one at a time, in the order they come.
class ProjectFileFormatter {
  public:
    explicit ProjectFileFormatter(const ByteSink& sink);
    // False when the sink refused a piece.
    bool Add(const wxString& key, const AssetRecord& record);
    // Hands over what is left.
    bool Finish();

  private:
    const ByteSink& m_sink;
    TextWriter m_writer;
};

// What reading a project file's records found besides the records.
struct RecordsReading {
    // The number (from 1) of the first line that does not fit a record; 0
    // when they all line up.
    size_t misalignedLine = 0;
    // That line is one of the empty lines that end a record, and holds text.
    bool spareLineHoldsText = false;
    // The last record lacks one of its four lines of content, or the file
    // ends inside one of them: a writer stopped or is still writing there.
    bool lastRecordCutShort = false;
    // Records whose key an earlier record had; the later one counts.
    size_t duplicateKeys = 0;
    wxString firstDuplicate;
    size_t firstDuplicateLines[2] = {0, 0};
};

// Takes one record of a project file: its key, its tags text as the file has
// it, its rating and its notes (line breaks restored; may be moved from).
// Returns whether it met the key before.
using RecordVisitor =
    std::function<bool(const wxString& key, const wxString& tagsText, int rating, wxString& notes)>;

// Hands the records in the bytes of a project file to `take` in file order,
// read as MergeProjectFileBytes reads them, and stops at the first line that
// does not fit a record; `reading` receives what was found.
void ForEachProjectFileRecord(const std::string& bytes, const RecordVisitor& take,
                              RecordsReading& reading);

// Merges the records in the bytes of a project file into `records`: a record
// in the file replaces rating, tags and notes of the record under its key and
// keeps its extensions; the later of two records with one key wins; a
// truncated last record reads its missing lines as empty; empty lines at the
// end are no record. False when the records do not line up: a line where a
// record starts holds no "/", as no key this program writes does, or one of
// the three empty lines that end a record holds text (a line was taken out or
// added by hand, and every later record would be read shifted), unless it
// starts the empty lines at the end or the record that earlier versions wrote
// for an empty key (all lines empty but the rating, 0). `records` is then
// unchanged. `reading`, when given, receives what was found.
bool MergeProjectFileBytes(const std::string& bytes, AssetRecordMap& records,
                           RecordsReading* reading = nullptr);

// Writes `records` to `fileName`, atomically. False (with the reason logged)
// when the file could not be written; the old file is then untouched.
// `written`, when given, receives the stamp of the file written.
bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records,
                     FileStamp* written = nullptr);

// Merges the records of the existing file `fileName` into `records`, as
// MergeProjectFileBytes does. False when it cannot be read in full or its
// records do not line up; the store is then unchanged and the reason logged.
// Records of one key met twice are logged once per file and run.
// `stamp`, when given, receives the stamp of what was read, and `reading`
// what the reading found.
bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp = nullptr,
                     RecordsReading* reading = nullptr);

// Hands the records of the existing file `fileName` to `take` one at a time,
// with ReadProjectFile's checks and messages: a large file is never held
// twice. False when it cannot be read in full or its records do not line up.
bool ReadProjectFileRecords(const wxString& fileName, const RecordVisitor& take,
                            RecordsReading* reading = nullptr);

// Reads `fileName` into `records` if it exists. False when it exists but cannot
// be read; the store is then unchanged and the reason logged.
bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records);
