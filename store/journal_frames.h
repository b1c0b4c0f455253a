#pragma once

#include <string>

#include "store/asset_record.h"
#include "store/file_stamp.h"

// The journal's file format. After a magic line, every write appends one
// frame: a line with the frame's kind, its length and a checksum, then its
// bytes. A write cut short by a full disk or a kill leaves a frame whose
// length or checksum does not hold, so the reader knows where the whole ones
// end instead of taking the rest of one record for the start of the next.
// A base frame names the project file that the records after it are edits of;
// a record frame holds records in the project file's format.

// The magic line that a new journal starts with.
const std::string& JournalMagic();
std::string JournalBaseFrame(const FileStamp& base);
std::string JournalRecordFrame(const std::string& records);

struct JournalContents {
    // Whether the journal named the project file its edits were based on
    // (journals of earlier versions, plain records, do not).
    bool baseKnown = false;
    FileStamp base;
    AssetRecordMap records;  // the last record of a key wins
    // Where the readable part ends when something follows it that does not
    // read (a frame cut short, a wrong checksum); 0 when the whole file reads.
    size_t damagedAt = 0;
};

// Reads a journal, framed or of the earlier plain format. False only for a
// plain journal whose records do not line up; `misalignedLine` then names the
// line. A damaged frame ends the reading but is no failure: what came before
// it is whole.
bool ReadJournal(const std::string& bytes, JournalContents& contents, size_t& misalignedLine);
