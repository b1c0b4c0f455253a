#include "store/text_lines.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "store/text_decoding.h"

namespace {

// The whole content of an open file, read to its end.
bool ReadAll(int fd, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

}  // namespace

bool ReadTextLines(const wxString& fileName, wxArrayString& lines, FileStamp* stamp) {
    const int fd = open(fileName.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        wxLogSysError(_("can't open file '%s'"), fileName);
        return false;
    }
    std::string bytes;
    struct stat info;
    const bool statted = fstat(fd, &info) == 0;
    if (statted && S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
    const bool read = statted && ReadAll(fd, bytes);
    const int readErrno = errno;
    close(fd);
    if (!read) {
        errno = readErrno;
        wxLogSysError(_("can't read from file '%s'"), fileName);
        return false;
    }
    if (stamp != nullptr) *stamp = StampOf(info);
    SplitLines(DecodeText(bytes), lines);
    return true;
}

void SplitLines(const std::wstring& text, wxArrayString& lines) {
    lines.clear();
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c != L'\n' && c != L'\r') continue;
        lines.push_back(wxString(text.data() + lineStart, i - lineStart));
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        lineStart = i + 1;
    }
    if (lineStart < text.size()) {
        lines.push_back(wxString(text.data() + lineStart, text.size() - lineStart));
    }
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
