#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

// Reads a whole text file, decoded by wxConvAuto (byte-order marks for UTF-8,
// UTF-16 and UTF-32; otherwise UTF-8, or ISO-8859-1 when that is not valid),
// split at LF, CR LF or a lone CR. Returns false when the file cannot be opened
// or read; the toolkit has then logged why.
bool ReadTextLines(const wxString& fileName, wxArrayString& lines);

// The bytes of `lines` as written by this program: UTF-8 without a byte-order
// mark, every line ending with the platform's line end.
std::string EncodeTextLines(const wxArrayString& lines);
