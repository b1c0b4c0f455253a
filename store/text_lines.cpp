#include "store/text_lines.h"

#include <wx/convauto.h>
#include <wx/textfile.h>

namespace {
// A damaged UTF-32 file decodes to values that are no characters; they could
// not be written back as UTF-8 and would empty their line on the next save.
void ReplaceNonCharacters(wxString& line) {
    for (wxString::iterator c = line.begin(); c != line.end(); ++c) {
        const wxUint32 value = static_cast<wxUint32>((*c).GetValue());
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) *c = wxUniChar(0xFFFD);
    }
}
}  // namespace

bool ReadTextLines(const wxString& fileName, wxArrayString& lines) {
    wxTextFile file;
    if (!file.Open(fileName, wxConvAuto())) return false;
    lines.clear();
    lines.reserve(file.GetLineCount());
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        lines.push_back(file.GetLine(i));
        ReplaceNonCharacters(lines.back());
    }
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
