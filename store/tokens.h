#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// An ordered list of file extensions in lower case, best first. Empty entries
// and repeats are kept on purpose: they survive a write and a read unchanged.
using ExtensionList = wxArrayString;

// The separators of every list the user types: filter text, tags, priorities.
extern const wxString TOKEN_SEPARATORS;

// Cuts `text` at every character of `separators` the way wxStringTokenizer's
// default mode does for separators that are not all white space (without its
// cost): adjacent separators and a leading one give empty pieces, trailing
// separators give none, separators alone give one empty piece. Every piece
// is lower-cased.
void SplitTokens(const wxString& text, const wxString& separators, wxArrayString& target);

// Joins `list` with `separator` between entries into `target`.
void JoinTokens(const wxArrayString& list, wxString& target, const wxString& separator);
