#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "store/file_stamp.h"

// Reads a whole text file into `text`, decoded by DecodeText. Returns false,
// with the reason logged as an error, when the file cannot be opened or read
// in full. `stamp`, when given, receives the stamp of exactly what was read.
bool ReadTextFile(const wxString& fileName, std::wstring& text, FileStamp* stamp = nullptr);

// ReadTextFile, cut into lines by LineCursor.
bool ReadTextLines(const wxString& fileName, wxArrayString& lines);

// Walks the lines of a text: lines end at LF, CR LF or a lone CR, and text
// after the last line end is a line of its own.
class LineCursor {
  public:
    explicit LineCursor(const std::wstring& text) : m_text(text) {}
    // The next line into `line`; false, with `line` empty, after the last.
    bool Next(wxString& line);

  private:
    const std::wstring& m_text;
    size_t m_position = 0;
};

// Builds the bytes of a text file as this program writes them: UTF-8, every
// line ending with the platform's line end. A byte-order mark only when the
// first line starts with U+FEFF: readers take that for a mark and drop it,
// so such text gets a mark of its own and reads back whole.
class TextWriter {
  public:
    void Line(const wxString& line);
    void Line(const std::string& ascii);
    // `text` as one line: CR characters left out, each LF written as `lineBreak`.
    void EscapedLine(const wxString& text, const std::string& lineBreak);
    std::string& Bytes() { return m_bytes; }

  private:
    void Start(bool markNeeded);
    void Append(const wxString& text, const std::string* lineBreak);

    std::string m_bytes;
    bool m_started = false;
};

// The bytes of `lines` as TextWriter writes them.
std::string EncodeTextLines(const wxArrayString& lines);
