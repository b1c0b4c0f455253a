/*
 * Cuts overlong lines of a GTK text buffer into pieces by inserting newlines that are there for
 * display only. Each inserted newline carries m_tag, by which the counting and reading methods
 * tell it from a newline of the real text. CutLongLines walks the lines and has CutLine replace
 * each long one by its pieces, at the places PieceStarts picks. Places are passed as character
 * offsets, because each change of the buffer makes GTK's iterators invalid.
 */
#include "frame/shown_line_breaks.h"

#include <gtk/gtk.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct GFreeDeleter {
    void operator()(void* memory) const { g_free(memory); }
};

int OffsetOf(const GtkTextIter& at) {
    return gtk_text_iter_get_offset(&at);
}

// Where the pieces of a line of `count` characters begin, the first excepted:
// after a space near a piece's end when there is one, never between a
// character and the marks that go with it.
std::vector<int> PieceStarts(const gunichar* chars, int count) {
    std::vector<int> starts;
    int pos = 0;
    // The rest stays whole once it fits LONGEST_LINE, so the last piece may be longer than PIECE.
    // PIECE must not exceed LONGEST_LINE, or chars[cut] below could lie past the end.
    while (count - pos > ShownLineBreaks::LONGEST_LINE) {
        int cut = pos + ShownLineBreaks::PIECE;
        // Were PIECE 1000, cuts from 1000 down to 751 would be tried, and 1000 kept when no space
        // is found.
        for (int k = cut; k > cut - ShownLineBreaks::PIECE / 4; --k) {
            if (g_unichar_isspace(chars[k - 1])) {
                cut = k;
                break;
            }
        }
        while (cut > pos + 1 && g_unichar_ismark(chars[cut])) --cut;
        // The step back over marks stops at pos + 1, so every round moves on, even through a run
        // of nothing but marks.
        starts.push_back(cut);
        pos = cut;
    }
    return starts;
}

}  // namespace

ShownLineBreaks::ShownLineBreaks(GtkTextBuffer* buffer)
    : m_buffer(buffer),
      m_tag(gtk_text_buffer_create_tag(buffer, nullptr, nullptr)),
      m_wrapAnywhere(
          gtk_text_buffer_create_tag(buffer, nullptr, "wrap-mode", GTK_WRAP_CHAR, nullptr)) {}

// Taking this count from a buffer offset gives the offset in the real text: offset 12 with 2
// breaks before it is 10.
int ShownLineBreaks::Before(const GtkTextIter* at) const {
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(m_buffer, &start);
    return Between(&start, at);
}

// Counts tagged characters from start up to, but not including, end. With breaks at 10 and 21 and
// the range 0 to 15, the toggles at 10 and 11 add 1, and the one at 21 ends the walk.
int ShownLineBreaks::Between(const GtkTextIter* start, const GtkTextIter* end) const {
    const int endOffset = gtk_text_iter_get_offset(end);
    GtkTextIter it = *start;
    int count = 0;
    // The search below skips a toggle right at the start, so a run that is already open there must
    // be noticed here.
    int runStart = gtk_text_iter_has_tag(&it, m_tag) ? OffsetOf(it) : -1;
    // Toggles alternate: each on-toggle opens a run of breaks, the next closes it.
    while (gtk_text_iter_forward_to_tag_toggle(&it, m_tag)) {
        const int at = OffsetOf(it);
        if (at >= endOffset) break;
        if (runStart >= 0) {
            count += at - runStart;
            runStart = -1;
        } else {
            runStart = at;
        }
    }
    if (runStart >= 0) count += std::min(OffsetOf(it), endOffset) - runStart;
    return count;
}

std::string ShownLineBreaks::TextBetween(const GtkTextIter* start, const GtkTextIter* end) const {
    std::string text;
    GtkTextIter from = *start;
    GtkTextIter it = *start;
    bool inBreaks = gtk_text_iter_has_tag(&it, m_tag);
    for (;;) {
        const bool more = gtk_text_iter_forward_to_tag_toggle(&it, m_tag);
        const bool last = !more || gtk_text_iter_compare(&it, end) >= 0;
        if (!inBreaks) {
            std::unique_ptr<char, GFreeDeleter> slice(
                gtk_text_iter_get_text(&from, last ? end : &it));
            text += slice.get();
        }
        if (last) return text;
        inBreaks = !inBreaks;
        from = it;
    }
}

bool ShownLineBreaks::IsBreakAt(const GtkTextIter* at) const {
    return gtk_text_iter_has_tag(at, m_tag);
}

int ShownLineBreaks::CutLongLines(int from, int to, int keep) {
    GtkTextIter it;
    gtk_text_buffer_get_iter_at_offset(m_buffer, &it, from);
    int line = gtk_text_iter_get_line(&it);
    gtk_text_buffer_get_iter_at_offset(m_buffer, &it, to);
    int lastLine = gtk_text_iter_get_line(&it);
    for (; line <= lastLine; ++line) {
        gtk_text_buffer_get_iter_at_line(m_buffer, &it, line);
        // This count includes the line's own newline, so a line of exactly LONGEST_LINE characters
        // may get past the test; CutLine then finds no cut and returns 0.
        if (gtk_text_iter_get_chars_in_line(&it) <= LONGEST_LINE) continue;
        const int added = CutLine(OffsetOf(it), keep);
        line += added;
        lastLine += added;
    }
    return keep;
}

int ShownLineBreaks::CutLine(int lineStart, int& keep) {
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(m_buffer, &start, lineStart);
    end = start;
    // From a line's end this call would run on to the end of the next line.
    if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
    const int lineEnd = OffsetOf(end);
    std::unique_ptr<char, GFreeDeleter> text(gtk_text_iter_get_text(&start, &end));
    glong count = 0;
    std::unique_ptr<gunichar, GFreeDeleter> chars(g_utf8_to_ucs4_fast(text.get(), -1, &count));
    const std::vector<int> starts = PieceStarts(chars.get(), static_cast<int>(count));
    if (starts.empty()) return 0;

    std::string pieces;
    pieces.reserve(std::strlen(text.get()) + starts.size());
    const char* piece = text.get();
    int pieceStart = 0;
    for (const int next : starts) {
        const char* pieceEnd = g_utf8_offset_to_pointer(piece, next - pieceStart);
        pieces.append(piece, pieceEnd);
        pieces += '\n';
        piece = pieceEnd;
        pieceStart = next;
    }
    pieces += piece;

    // A place in the line moves past the breaks before it; one right at a
    // break stays at the end of the piece before it.
    const auto moved = [&](int at) {
        if (at <= lineStart) return at;
        if (at > lineEnd) return at + static_cast<int>(starts.size());
        const int inLine = at - lineStart;
        // With cuts at 100 and 200 in a line starting at 0, place 100 stays, 101 becomes 102 and
        // 250 becomes 252.
        return at + static_cast<int>(std::lower_bound(starts.begin(), starts.end(), inLine) -
                                     starts.begin());
    };
    GtkTextIter cursor, bound;
    gtk_text_buffer_get_iter_at_mark(m_buffer, &cursor, gtk_text_buffer_get_insert(m_buffer));
    gtk_text_buffer_get_iter_at_mark(m_buffer, &bound,
                                     gtk_text_buffer_get_selection_bound(m_buffer));
    // Worked out before the deletion, which pulls any mark inside the line to its start.
    const int cursorAt = moved(OffsetOf(cursor));
    const int boundAt = moved(OffsetOf(bound));
    keep = moved(keep);

    gtk_text_buffer_delete(m_buffer, &start, &end);
    gtk_text_buffer_insert(m_buffer, &start, pieces.data(), static_cast<int>(pieces.size()));
    const auto iterAt = [this](int offset) {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_offset(m_buffer, &at, offset);
        return at;
    };
    for (size_t i = 0; i <= starts.size(); ++i) {
        const int from = i == 0 ? 0 : starts[i - 1];
        const int to = i == starts.size() ? static_cast<int>(count) : starts[i];
        // In the buffer, piece i follows i breaks.
        const int pieceAt = lineStart + from + static_cast<int>(i);
        if (std::none_of(chars.get() + from, chars.get() + to, g_unichar_isspace)) {
            const GtkTextIter first = iterAt(pieceAt), last = iterAt(pieceAt + to - from);
            gtk_text_buffer_apply_tag(m_buffer, m_wrapAnywhere, &first, &last);
        }
        if (i == starts.size()) break;
        // With cuts at 100 and 200 in a line starting at 0, piece 1 fills 101 to 200 and its break
        // is at 201.
        const GtkTextIter breakStart = iterAt(pieceAt + to - from),
                          breakEnd = iterAt(pieceAt + to - from + 1);
        gtk_text_buffer_apply_tag(m_buffer, m_tag, &breakStart, &breakEnd);
    }
    gtk_text_buffer_get_iter_at_offset(m_buffer, &cursor, cursorAt);
    gtk_text_buffer_get_iter_at_offset(m_buffer, &bound, boundAt);
    // Sets both ends in one call, cursor first, so the selection keeps its direction.
    gtk_text_buffer_select_range(m_buffer, &cursor, &bound);
    return static_cast<int>(starts.size());
}
