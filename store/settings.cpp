#include "store/settings.h"

#include <wx/filefn.h>

#include "store/atomic_file.h"
#include "store/text_decoding.h"
#include "store/text_lines.h"

ExtensionList previewPriorities;
ExtensionList copyPriorities;

const wxString kConfigFileName = "config.cfg";
const wxString kPreviewBackendFileName = "preview_backend.txt";
const wxString kDefaultPreviewPriorities = "png tga bmp gif jpg jpeg ogg mp3 wav";
const wxString kDefaultCopyPriorities = "obj ogg mp3 wav png tga bmp gif jpg jpeg";

const wxString kDefaultMediaBackend = "wxGStreamerMediaBackend";

namespace {
const wxString kDefaultBackendName = "default";
}  // namespace

void ParsePriorities(const std::string& bytes, ExtensionList& preview, ExtensionList& copy) {
    DecodedLines lines(bytes);
    wxString previewText, copyText;
    if (!lines.Next(previewText)) previewText = kDefaultPreviewPriorities;
    if (!lines.Next(copyText)) copyText = kDefaultCopyPriorities;
    SplitTokens(previewText, kTokenSeparators, preview);
    SplitTokens(copyText, kTokenSeparators, copy);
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
    const bool read = FileIsAbsent(kConfigFileName) || ReadFileBytes(kConfigFileName, bytes);
    // A file read only in part gives the defaults, not half a list.
    ParsePriorities(read ? bytes : std::string(), preview, copy);
    return read;
}

bool WritePriorities(const ExtensionList& preview, const ExtensionList& copy) {
    return WriteFileAtomically(kConfigFileName, FormatPriorities(preview, copy));
}

wxString ReadMediaBackendName() {
    wxArrayString lines;
    if (!wxFileExists(kPreviewBackendFileName) || !ReadTextLines(kPreviewBackendFileName, lines)) {
        return kDefaultBackendName;
    }
    return lines.empty() ? wxString() : lines[0];
}

wxString ResolveMediaBackend(const wxString& name) {
    return name == kDefaultBackendName ? kDefaultMediaBackend : name;
}
