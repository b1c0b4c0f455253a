/*
 * Reads whole files into memory and builds the bytes of text files there. A read is repeated until
 * the file holds still, and its bytes then go through DecodedLines to become lines. In the other
 * direction TextWriter gathers UTF-8 in one string for its caller; nothing here writes to disk.
 * The first line added settles whether a byte-order mark comes first, so that choice cannot change
 * later.
 */
#include "store/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "descriptors/read_all.h"
#include "descriptors/regular_file.h"
#include "store/text_decoding.h"

namespace {

const std::string& LineEnd() {
    static const std::string eol(wxString(wxTextFile::GetEOL()).utf8_str());
    return eol;
}

// UTF-8 of one character; a value that is no character cannot be written as
// UTF-8 and becomes U+FFFD.
void AppendUtf8(std::string& bytes, wchar_t character) {
    // Where wchar_t is signed, a negative value becomes a huge one here, so the range test below
    // catches it.
    uint32_t value = static_cast<uint32_t>(character);
    if (value < 0x80) {
        bytes += static_cast<char>(value);
        return;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    if (value < 0x800) {
        // U+00E9 gives C3 here and A9 from the last line, which adds the final six bits for every
        // length above one byte.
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

bool FileIsAbsent(const wxString& fileName) {
    struct stat info;
    // Other errors, such as a folder that may not be searched, do not count as absent: something
    // may be there.
    if (lstat(fileName.fn_str(), &info) != 0) return errno == ENOENT;
    // lstat saw the link itself and stat follows it, so ENOENT means a missing target. A link that
    // loops fails with another error and is not absent.
    return S_ISLNK(info.st_mode) && stat(fileName.fn_str(), &info) != 0 && errno == ENOENT;
}

namespace {

// A writer that rewrites a file in place (truncating it, then writing it in
// parts) is told from a finished file by the file changing under the read,
// or by a change so recent that more may follow.
constexpr int READ_ATTEMPTS = 10;
constexpr long SETTLE_NANOSECONDS = 50 * 1000 * 1000;

// Uses the wall clock, since file times are kept in it; a steady clock could not be compared with
// them.
bool ChangedJustNow(const struct stat& info) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const long long age =
        (static_cast<long long>(now.tv_sec) - info.st_mtim.tv_sec) * 1000000000LL +
        (now.tv_nsec - info.st_mtim.tv_nsec);
    // A time in the future is a clock elsewhere, not a write going on.
    return age >= 0 && age < SETTLE_NANOSECONDS;
}

enum class ReadResult { READ, FAILED, CHANGING };

ReadResult ReadOnce(const wxString& fileName, std::string& bytes, struct stat& info) {
    const UniqueFd file(open(fileName.fn_str(), READ_WITHOUT_BLOCKING));
    if (!file.Valid()) {
        wxLogSysError(_("can't open file '%s'"), fileName);
        return ReadResult::FAILED;
    }
    // An earlier attempt may have left bytes here.
    bytes.clear();
    if (!IsRegularFile(file.Get(), info)) {
        wxLogError(
            "'%s' is not a regular file (a folder, a named pipe or a device), so it was not "
            "read, and it will not be replaced.",
            fileName);
        return ReadResult::FAILED;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    struct stat after;
    if (!ReadAll(file.Get(), bytes) || fstat(file.Get(), &after) != 0) {
        wxLogSysError(_("can't read from file '%s'"), fileName);
        return ReadResult::FAILED;
    }
    // Differing stamps show a write during the read. The age test catches a writer that paused: a
    // file truncated 10 ms before the read can keep one stamp throughout and still be unfinished.
    if (StampOf(info) != StampOf(after) || ChangedJustNow(after)) return ReadResult::CHANGING;
    return ReadResult::READ;
}

}  // namespace

bool ReadFileBytes(const wxString& fileName, std::string& bytes, FileStamp* stamp) {
    // At most ten reads with nine pauses of 50 ms between them, so a file that never settles costs
    // about half a second plus the reading. A failure ends the loop at once, since only a changing
    // file is worth another try.
    for (int attempt = 1;; ++attempt) {
        struct stat info;
        const ReadResult result = ReadOnce(fileName, bytes, info);
        if (result == ReadResult::FAILED) return false;
        if (result == ReadResult::READ) {
            // Taken before the read and found equal to the one after it, so it belongs to these
            // bytes.
            if (stamp != nullptr) *stamp = StampOf(info);
            return true;
        }
        if (attempt == READ_ATTEMPTS) break;
        const timespec pause = {0, SETTLE_NANOSECONDS};
        nanosleep(&pause, nullptr);
    }
    wxLogError(
        "'%s' kept changing while it was read, as if another program were writing it, so it "
        "was not read this time.",
        fileName);
    return false;
}

bool ReadTextLines(const wxString& fileName, wxArrayString& lines) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) return false;
    // Cleared only after the read succeeded, so a failure leaves the caller's lines as they were.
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

// Copies the bytes without decoding or checking them, so the caller must pass plain ASCII with no
// line break in it. As the first line it starts the text without a mark.
void TextWriter::Line(const std::string& ascii) {
    if (!m_started) Start(false);
    m_bytes += ascii;
    m_bytes += LineEnd();
}

void TextWriter::Append(const wxString& text, const std::string* lineBreak) {
    // A first line that starts with U+FEFF yields EF BB BF twice, once as the mark and once as the
    // character, so a reader that drops the mark still finds the character.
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
            // Narrows each wchar_t to one byte, which loses nothing as the loop above let only
            // values below 0x80 through.
            std::copy(characters + i, characters + end, m_bytes.begin() + old);
            i = end;
            continue;
        }
        const wchar_t c = characters[i++];
        // With a `lineBreak`, "a\r\nb" loses its CR and gets `lineBreak` for its LF, while a lone
        // CR simply vanishes. Without one, both characters are written as they stand and would
        // split the line when read back.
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
    // Bytes() returns a reference, so without the move the whole text would be copied.
    return std::move(writer.Bytes());
}
