#pragma once

#include <string>

#include <wx/string.h>

// The characters of a whole text file. A byte-order mark picks UTF-8, UTF-16
// or UTF-32 (little or big endian) and is dropped; a unit damaged in such a
// file (a lone surrogate, a value beyond U+10FFFF, bytes cut off at the end,
// a broken UTF-8 sequence) becomes U+FFFD and the rest reads as written.
// Without a mark each line is decoded on its own: as UTF-8 when all its bytes
// are valid UTF-8, as ISO-8859-1 otherwise. So one stray byte, from a hand
// edit in another encoding, garbles only its own line, and a file that is
// ISO-8859-1 throughout reads as ISO-8859-1.
std::wstring DecodeText(const std::string& bytes);

// The lines of a whole text file's bytes, decoded as DecodeText decodes them:
// lines end at LF, CR LF or a lone CR, and text after the last line end is a
// line of its own. UTF-8 and unmarked files are decoded as the lines are
// read, so no wide copy of the whole file is made. `bytes` must outlive the object.
class DecodedLines {
  public:
    explicit DecodedLines(const std::string& bytes);
    explicit DecodedLines(std::string&&) = delete;
    // The next line into `line`; false, with `line` empty, after the last.
    bool Next(wxString& line);
    // True once a line was read to the end of the text without a line break.
    bool LastLineUnended() const { return m_lastLineUnended; }

  private:
    enum class Form { UTF8, UNMARKED, WIDE };
    // The character at `position` of the text, and how many units it takes.
    // Positions only move forward.
    wchar_t CharacterAt(size_t position, size_t& length);

    const std::string& m_bytes;
    Form m_form;
    size_t m_position;
    // Unmarked files: where the current raw line's bytes end, and their encoding.
    size_t m_rawLineEnd = 0;
    bool m_rawLineIsUtf8 = true;
    std::wstring m_wide;  // UTF-16 and UTF-32 files, decoded whole
    bool m_lastLineUnended = false;
};
