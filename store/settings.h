#pragma once

#include <string>

#include <wx/string.h>

#include "store/tokens.h"

// The two priority lists: which of an asset's files to preview first and which
// to hand to other programs first. They live for the whole run.
extern ExtensionList previewPriorities;
extern ExtensionList copyPriorities;

extern const wxString CONFIG_FILE_NAME;           // "config.cfg"
extern const wxString PREVIEW_BACKEND_FILE_NAME;  // "preview_backend.txt"
extern const wxString DEFAULT_PREVIEW_PRIORITIES;
extern const wxString DEFAULT_COPY_PRIORITIES;
// The back end "default" stands for: the sandboxed one, the only one that plays.
extern const wxString DEFAULT_MEDIA_BACKEND;

// The two lists from the bytes of "config.cfg": its first and second line; a
// missing line gives that list's default.
void ParsePriorities(const std::string& bytes, ExtensionList& preview, ExtensionList& copy);

// The bytes of "config.cfg" for the two lists: one line each, single spaces
// between the entries.
std::string FormatPriorities(const ExtensionList& preview, const ExtensionList& copy);

// Reads "config.cfg" into the two lists; a missing file, or a missing line,
// gives that list's default. False, with the reason logged, when the file
// exists and could not be read: the lists are then the defaults.
bool ReadPriorities(ExtensionList& preview, ExtensionList& copy);

// Writes both lists to "config.cfg", one line each, single spaces between the
// entries. Returns false (with the reason in the log) when it fails.
bool WritePriorities(const ExtensionList& preview, const ExtensionList& copy);

// The first line of "preview_backend.txt" exactly as written, "default" when
// the file is missing, empty when it has no lines.
wxString ReadMediaBackendName();

// The media back-end class to ask the toolkit for. "default" (exactly) stands
// for the GStreamer back end, the only one the GTK build has; any other name is
// passed on unchanged.
wxString ResolveMediaBackend(const wxString& name);
