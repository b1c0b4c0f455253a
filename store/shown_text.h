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

// `message` with every quoted part ('...', as messages quote file names)
// longer than `length` characters cut in the middle to about that length,
// so a dialog stays on the screen; a quote inside a name does not end it.
wxString ShortenQuotedParts(const wxString& message, size_t length = 120);
