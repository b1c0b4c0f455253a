#include "store/text_lines.h"

#include <wx/convauto.h>
#include <wx/textfile.h>

bool ReadTextLines(const wxString& fileName, wxArrayString& lines) {
    wxTextFile file;
    if (!file.Open(fileName, wxConvAuto())) return false;
    lines.clear();
    lines.reserve(file.GetLineCount());
    for (size_t i = 0; i < file.GetLineCount(); ++i) lines.push_back(file.GetLine(i));
    return true;
}

std::string EncodeTextLines(const wxArrayString& lines) {
    const std::string eol(wxString(wxTextFile::GetEOL()).utf8_str());
    std::string bytes;
    // Readers take a leading U+FEFF for a byte-order mark and drop it; text
    // that really starts with one gets a mark of its own, so it reads back whole.
    if (!lines.empty() && lines[0].StartsWith(wxString(wxUniChar(0xFEFF)))) bytes = "\xEF\xBB\xBF";
    for (const wxString& line : lines) {
        // By length: a NUL inside a line must not cut it short.
        const wxScopedCharBuffer utf8 = line.utf8_str();
        bytes.append(utf8.data(), utf8.length());
        bytes += eol;
    }
    return bytes;
}
