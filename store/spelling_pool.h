#pragma once

#include <cstdint>

#include <wx/string.h>

// Short texts that recur across a whole collection (file extensions as
// spelled on disk), each kept once for the life of the program and named by a
// number, so a million assets do not hold a million copies of "png".
// GUI thread only.

// The number of `text`, which is added when new.
uint32_t InternSpelling(const wxString& text);
// The number of `text` if it was ever added.
bool FindSpelling(const wxString& text, uint32_t& number);
// The text of a number; the reference stays valid for the life of the program.
const wxString& SpellingText(uint32_t number);
// The number of the lower-cased form of the text of `number`.
uint32_t LowerSpelling(uint32_t number);
