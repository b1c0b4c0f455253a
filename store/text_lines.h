#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "store/file_stamp.h"

// Reads a whole text file, decoded by DecodeText, split at LF, CR LF or a lone
// CR; text after the last line end is a line of its own. Returns false, with
// the reason logged as an error, when the file cannot be opened or read in
// full. `stamp`, when given, receives the stamp of exactly what was read.
bool ReadTextLines(const wxString& fileName, wxArrayString& lines, FileStamp* stamp = nullptr);

// Cuts `text` into lines the way ReadTextLines does.
void SplitLines(const std::wstring& text, wxArrayString& lines);

// The bytes of `lines` as written by this program: UTF-8 without a byte-order
// mark, every line ending with the platform's line end.
std::string EncodeTextLines(const wxArrayString& lines);
