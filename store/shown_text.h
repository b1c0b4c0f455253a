#pragma once

#include <wx/string.h>

// What a text field of the window can show. GTK's text controls hold only
// valid UTF-8 without NUL: a note or tag with a NUL, a surrogate code unit
// or a value beyond U+10FFFF (which another program may have put into the
// project file) would show as an empty field, and the first keystroke would
// replace the whole text with what little the field held.

// True when `text` holds no such character.
bool IsShowable(const wxString& text);

// `text` with each such character replaced by U+FFFD, so the field shows
// everything else where it stands.
wxString ShowableText(const wxString& text);
