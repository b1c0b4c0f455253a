#include "store/settings.h"

#include <wx/filefn.h>

#include "store/atomic_file.h"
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

bool ReadPriorities(ExtensionList& preview, ExtensionList& copy) {
    wxString previewText = kDefaultPreviewPriorities;
    wxString copyText = kDefaultCopyPriorities;
    wxArrayString lines;
    const bool read = !wxFileExists(kConfigFileName) || ReadTextLines(kConfigFileName, lines);
    if (lines.size() > 0) previewText = lines[0];
    if (lines.size() > 1) copyText = lines[1];
    SplitTokens(previewText, kTokenSeparators, preview);
    SplitTokens(copyText, kTokenSeparators, copy);
    return read;
}

bool WritePriorities(const ExtensionList& preview, const ExtensionList& copy) {
    wxString previewText, copyText;
    JoinTokens(preview, previewText, " ");
    JoinTokens(copy, copyText, " ");
    wxArrayString lines;
    lines.push_back(previewText);
    lines.push_back(copyText);
    return WriteFileAtomically(kConfigFileName, EncodeTextLines(lines));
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
