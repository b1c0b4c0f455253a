#pragma once

#include <string>

typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextTag GtkTextTag;
typedef struct _GtkTextIter GtkTextIter;

// A text view lays out a whole line (paragraph) again at every change in it:
// a note of one 1 MB line without spaces held the window for many seconds at
// each keystroke. So a line longer than LONGEST_LINE characters is shown cut
// into lines of about PIECE characters, by line breaks of the field's own.
// They carry a tag that marks them as no part of the text: the text is what
// the buffer holds without them, byte for byte. A piece without a space wraps
// anywhere: searching it for a place to wrap between words costs the layout
// several times what the piece's own characters do.
class ShownLineBreaks {
  public:
    static constexpr int LONGEST_LINE = 4096;
    static constexpr int PIECE = 512;

    explicit ShownLineBreaks(GtkTextBuffer* buffer);

    // The buffer's own breaks before `at`, and between `start` and `end`.
    int Before(const GtkTextIter* at) const;
    int Between(const GtkTextIter* start, const GtkTextIter* end) const;
    // The text from `start` to `end` without the shown breaks, in UTF-8.
    std::string TextBetween(const GtkTextIter* start, const GtkTextIter* end) const;
    bool IsBreakAt(const GtkTextIter* at) const;

    // Cuts every line too long from the line holding buffer offset `from` to
    // the one holding `to`. Returns where `keep` (a buffer offset in that
    // stretch) is afterwards; the cursor and the selection keep their place
    // in the text too.
    int CutLongLines(int from, int to, int keep);

  private:
    // Rebuilds the line starting at `lineStart` as pieces with breaks between
    // them; returns how many breaks it inserted, and moves `keep` along.
    int CutLine(int lineStart, int& keep);

    GtkTextBuffer* m_buffer;
    GtkTextTag* m_tag;
    GtkTextTag* m_wrapAnywhere;
};
