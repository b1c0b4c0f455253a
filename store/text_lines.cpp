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
    for (const wxString& line : lines) {
        bytes += line.utf8_str().data();
        bytes += eol;
    }
    return bytes;
}
