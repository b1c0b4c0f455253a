/*
 * Converts between two lines of text and the preview and copy lists, and picks the media back end
 * by name. ParsePriorities and FormatPriorities work on bytes alone; ReadPriorities and
 * WritePriorities add the file access. Line order is all that tells the lists apart, so both
 * directions must keep preview first.
 */
#include "store/settings.h"

#include <wx/filefn.h>

#include "store/atomic_file.h"
#include "store/text_decoding.h"
#include "store/text_lines.h"

ExtensionList previewPriorities;
ExtensionList copyPriorities;

const wxString CONFIG_FILE_NAME = "config.cfg";
const wxString PREVIEW_BACKEND_FILE_NAME = "preview_backend.txt";
const wxString DEFAULT_PREVIEW_PRIORITIES = "png tga bmp gif jpg jpeg ogg mp3 wav";
const wxString DEFAULT_COPY_PRIORITIES = "obj ogg mp3 wav png tga bmp gif jpg jpeg";

const wxString DEFAULT_MEDIA_BACKEND = "SandboxedMediaBackend";

namespace {
const wxString DEFAULT_BACKEND_NAME = "default";
}  // namespace

void ParsePriorities(const std::string& bytes, ExtensionList& preview, ExtensionList& copy) {
    DecodedLines lines(bytes);
    wxString previewText, copyText;
    // Only a missing line brings the default; a line that is there but blank is split as it
    // stands.
    if (!lines.Next(previewText)) previewText = DEFAULT_PREVIEW_PRIORITIES;
    if (!lines.Next(copyText)) copyText = DEFAULT_COPY_PRIORITIES;
    SplitTokens(previewText, TOKEN_SEPARATORS, preview);
    SplitTokens(copyText, TOKEN_SEPARATORS, copy);
}

std::string FormatPriorities(const ExtensionList& preview, const ExtensionList& copy) {
    wxString previewText, copyText;
    JoinTokens(preview, previewText, " ");
    JoinTokens(copy, copyText, " ");
    wxArrayString lines;
    lines.push_back(previewText);
    lines.push_back(copyText);
    return EncodeTextLines(lines);
}

bool ReadPriorities(ExtensionList& preview, ExtensionList& copy) {
    std::string bytes;
    // An absent file counts as read: the bytes stay empty, so both defaults apply and the result
    // is true.
    const bool read = FileIsAbsent(CONFIG_FILE_NAME) || ReadFileBytes(CONFIG_FILE_NAME, bytes);
    // A file read only in part gives the defaults, not half a list.
    ParsePriorities(read ? bytes : std::string(), preview, copy);
    return read;
}

bool WritePriorities(const ExtensionList& preview, const ExtensionList& copy) {
    return WriteFileAtomically(CONFIG_FILE_NAME, FormatPriorities(preview, copy));
}

wxString ReadMediaBackendName() {
    wxArrayString lines;
    if (!wxFileExists(PREVIEW_BACKEND_FILE_NAME) ||
        !ReadTextLines(PREVIEW_BACKEND_FILE_NAME, lines)) {
        return DEFAULT_BACKEND_NAME;
    }
    return lines.empty() ? wxString() : lines[0];
}

wxString ResolveMediaBackend(const wxString& name) {
    // The match is case-sensitive: "Default" is passed on unchanged, and so is the empty name of a
    // file without lines.
    return name == DEFAULT_BACKEND_NAME ? DEFAULT_MEDIA_BACKEND : name;
}
