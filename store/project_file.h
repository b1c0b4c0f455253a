#pragma once

#include <string>

#include <wx/string.h>

#include "store/asset_record.h"
#include "store/file_stamp.h"

extern const wxString kProjectFileName;  // "project.bmkcat"

// The file's bytes: seven lines per record, in key order: key, tags text,
// rating, notes (line breaks escaped), three empty lines.
std::string ProjectFileBytes(const AssetRecordMap& records);

// Merges the records of a project file's text into `records`: a record in
// the text replaces rating, tags and notes of the record under its key and
// keeps its extensions. A truncated last record reads its missing lines as
// empty.
void MergeProjectFileText(const std::wstring& text, AssetRecordMap& records);

// The integer at the start of a rating line, 0 when it does not start with one.
int ParseRating(const wxString& line);

// Writes `records` to `fileName`, atomically. False (with the reason logged)
// when the file could not be written; the old file is then untouched.
bool SaveProjectFile(const wxString& fileName, const AssetRecordMap& records);

// Merges the records of the existing file `fileName` into `records`. False
// when it cannot be read in full; the store is then unchanged and the reason
// logged. `stamp`, when given, receives the stamp of what was read.
bool ReadProjectFile(const wxString& fileName, AssetRecordMap& records, FileStamp* stamp = nullptr);

// Reads `fileName` into `records` if it exists. False when it exists but cannot
// be read; the store is then unchanged and the reason logged.
bool LoadProjectFile(const wxString& fileName, AssetRecordMap& records);
