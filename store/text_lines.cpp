#include "store/text_lines.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "store/text_decoding.h"

namespace {

const std::string& LineEnd() {
    static const std::string eol(wxString(wxTextFile::GetEOL()).utf8_str());
    return eol;
}

// UTF-8 of one character; a value that is no character cannot be written as
// UTF-8 and becomes U+FFFD.
void AppendUtf8(std::string& bytes, wchar_t character) {
    uint32_t value = static_cast<uint32_t>(character);
    if (value < 0x80) {
        bytes += static_cast<char>(value);
        return;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    if (value < 0x800) {
        bytes += static_cast<char>(0xC0 | (value >> 6));
    } else if (value < 0x10000) {
        bytes += static_cast<char>(0xE0 | (value >> 12));
        bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (value >> 18));
        bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    }
    bytes += static_cast<char>(0x80 | (value & 0x3F));
}

}  // namespace

bool ReadDescriptorBytes(int fd, std::string& bytes) {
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

bool ReadFileBytes(const wxString& fileName, std::string& bytes, FileStamp* stamp) {
    const int fd = open(fileName.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        wxLogSysError(_("can't open file '%s'"), fileName);
        return false;
    }
    bytes.clear();
    struct stat info;
    const bool statted = fstat(fd, &info) == 0;
    if (statted && S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
    const bool read = statted && ReadDescriptorBytes(fd, bytes);
    const int readErrno = errno;
    close(fd);
    if (!read) {
        errno = readErrno;
        wxLogSysError(_("can't read from file '%s'"), fileName);
        return false;
    }
    if (stamp != nullptr) *stamp = StampOf(info);
    return true;
}

bool ReadTextLines(const wxString& fileName, wxArrayString& lines) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) return false;
    lines.clear();
    DecodedLines decoded(bytes);
    wxString line;
    while (decoded.Next(line)) lines.push_back(line);
    return true;
}

void TextWriter::Start(bool markNeeded) {
    m_started = true;
    if (markNeeded) m_bytes = "\xEF\xBB\xBF";
}

void TextWriter::Line(const wxString& line) {
    Append(line, nullptr);
}

void TextWriter::EscapedLine(const wxString& text, const std::string& lineBreak) {
    Append(text, &lineBreak);
}

void TextWriter::Line(const std::string& ascii) {
    if (!m_started) Start(false);
    m_bytes += ascii;
    m_bytes += LineEnd();
}

void TextWriter::Append(const wxString& text, const std::string* lineBreak) {
    if (!m_started) Start(text.StartsWith(wxString(wxUniChar(0xFEFF))));
    // By length: a NUL inside a line must not cut it short.
    const wchar_t* characters = text.wc_str();
    const size_t length = text.length();
    for (size_t i = 0; i < length;) {
        // Plain ASCII, the bulk of every line, is copied a block at a time.
        size_t end = i;
        while (end < length && static_cast<uint32_t>(characters[end]) < 0x80 &&
               characters[end] != L'\n' && characters[end] != L'\r') {
            ++end;
        }
        if (end > i) {
            const size_t old = m_bytes.size();
            m_bytes.resize(old + (end - i));
            std::copy(characters + i, characters + end, m_bytes.begin() + old);
            i = end;
            continue;
        }
        const wchar_t c = characters[i++];
        if (lineBreak != nullptr && (c == L'\n' || c == L'\r')) {
            if (c == L'\n') m_bytes += *lineBreak;
        } else {
            AppendUtf8(m_bytes, c);
        }
    }
    m_bytes += LineEnd();
}

std::string EncodeTextLines(const wxArrayString& lines) {
    TextWriter writer;
    for (const wxString& line : lines) writer.Line(line);
    return std::move(writer.Bytes());
}
