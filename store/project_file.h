#pragma once

#include <wx/string.h>

#include "store/asset_record.h"
#include "store/file_stamp.h"

extern const wxString kProjectFileName;  // "project.bmkcat"

// The integer at the start of a rating line, 0 when it does not start with one.
int ParseRating(const wxString& line);

// Writes `records` to `fileName`, atomically: seven lines per record, in key
// order: key, tags text, rating, notes (line breaks escaped), three empty
// lines. False (with the reason logged) when the file could not be written;
// the old file is then untouched.
bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records);

// Merges the records of the existing file `fileName` into `records`: a record
// in the file replaces rating, tags and notes of the record under its key and
// keeps its extensions; a truncated last record reads its missing lines as
// empty. False
// when it cannot be read in full; the store is then unchanged and the reason
// logged. `stamp`, when given, receives the stamp of what was read.
bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp = nullptr);

// Reads `fileName` into `records` if it exists. False when it exists but cannot
// be read; the store is then unchanged and the reason logged.
bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records);
