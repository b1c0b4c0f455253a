#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "store/file_stamp.h"

// True when nothing can be read at `fileName`: no entry, or a link that
// leads nowhere (a write creates its target).
bool FileIsAbsent(const wxString& fileName);

// Reads a whole file into `bytes`. Returns false, with the reason logged as
// an error, when the file cannot be opened or read in full, is no regular
// file, or keeps changing while it is read (a read is taken only when the
// file did not change during it nor just before). `stamp`, when given,
// receives the stamp of exactly what was read.
bool ReadFileBytes(const wxString& fileName, std::string& bytes, FileStamp* stamp = nullptr);

// The lines of a text file, decoded and cut by DecodedLines.
bool ReadTextLines(const wxString& fileName, wxArrayString& lines);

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
