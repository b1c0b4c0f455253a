/*
 * Follows the edits of a multi-line field through the signals of its text buffer and turns buffer
 * offsets into places in the text, which leave out the breaks that m_breaks inserts. Handlers
 * connected before the buffer's own report an edit while the old content is still there; those
 * connected after them cut the lines that the edit made too long. Cutting changes the buffer too,
 * so while m_cutting is set the buffer handlers return at once. Copy and cut are taken over from
 * the view only when the selection holds shown breaks.
 */
#include "frame/text_edit_watch.h"

#include <gtk/gtk.h>

TextEditWatch::TextEditWatch(wxTextCtrl* field, Handler handler)
    : m_field(field),
      m_view(GTK_TEXT_VIEW(field->GetConnectWidget())),
      m_buffer(gtk_text_view_get_buffer(m_view)),
      m_breaks(m_buffer),
      m_handler(std::move(handler)) {
    // These references keep both objects alive until the destructor has disconnected from them,
    // even when the field goes first.
    g_object_ref(m_buffer);
    g_object_ref(m_view);
    // The first two run before the buffer's own handlers, and see the places
    // as they were before the change; the next two run after them.
    m_handlerIds[0] = g_signal_connect(m_buffer, "insert-text", G_CALLBACK(OnInsert), this);
    m_handlerIds[1] = g_signal_connect(m_buffer, "delete-range", G_CALLBACK(OnDelete), this);
    m_handlerIds[2] = g_signal_connect_after(m_buffer, "insert-text", G_CALLBACK(OnInserted), this);
    m_handlerIds[3] = g_signal_connect_after(m_buffer, "delete-range", G_CALLBACK(OnDeleted), this);
    m_handlerIds[4] = g_signal_connect(m_view, "copy-clipboard", G_CALLBACK(OnCopy), this);
    m_handlerIds[5] = g_signal_connect(m_view, "cut-clipboard", G_CALLBACK(OnCut), this);
}

TextEditWatch::~TextEditWatch() {
    // Ids 0 to 3 came from the buffer, 4 and 5 from the view, and an id is valid only on the
    // object that gave it. The references are dropped after that.
    for (int i = 0; i < 4; ++i) g_signal_handler_disconnect(m_buffer, m_handlerIds[i]);
    for (int i = 4; i < 6; ++i) g_signal_handler_disconnect(m_view, m_handlerIds[i]);
    g_object_unref(m_view);
    g_object_unref(m_buffer);
}

wxString TextEditWatch::Text() const {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(m_buffer, &start, &end);
    return wxString::FromUTF8(m_breaks.TextBetween(&start, &end));
}

size_t TextEditWatch::Length() const {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    // An end offset of 5009 with 9 breaks before it gives a length of 5000.
    return static_cast<size_t>(gtk_text_iter_get_offset(&end) - m_breaks.Before(&end));
}

int TextEditWatch::CutLongLines(int from, int to, int keep) {
    // The toolkit's handlers would take the rebuilt lines for edits. Its
    // change handler is the text entry's, on that part of the field.
    void* const owners[] = {m_field, static_cast<wxTextEntry*>(m_field)};
    // The match compares bare data pointers, and the wxTextEntry part may have an address of its
    // own within the field. Blocks are counted, so both loops must go over the same owners.
    for (void* owner : owners) {
        g_signal_handlers_block_matched(m_buffer, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                        owner);
    }
    m_cutting = true;
    keep = m_breaks.CutLongLines(from, to, keep);
    m_cutting = false;
    for (void* owner : owners) {
        g_signal_handlers_unblock_matched(m_buffer, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                          owner);
    }
    return keep;
}

void TextEditWatch::OnInsert(GtkTextBuffer*, GtkTextIter* location, char* text, int length,
                             void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    if (self->m_cutting || self->m_silenced > 0) return;
    const int at = gtk_text_iter_get_offset(location) - self->m_breaks.Before(location);
    self->m_handler(static_cast<size_t>(at), 0,
                    wxString::FromUTF8(text, static_cast<size_t>(length)));
}

void TextEditWatch::OnInserted(GtkTextBuffer*, GtkTextIter* location, char* text, int length,
                               void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    // A silenced insertion is still cut; a Silence holds back only the report.
    if (self->m_cutting) return;
    // `location` is past the inserted text, and must stay so for the handlers after this one.
    const int end = gtk_text_iter_get_offset(location);
    // `length` counts bytes but offsets count characters: "né" is 3 bytes, so ending at offset 12
    // it started at 10.
    const int start = end - static_cast<int>(g_utf8_strlen(text, length));
    const int kept = self->CutLongLines(start, end, end);
    // The cut may have changed the buffer, which makes iterators invalid, so `location` is set
    // anew from its offset.
    gtk_text_buffer_get_iter_at_offset(self->m_buffer, location, kept);
}

void TextEditWatch::OnDelete(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end,
                             void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    if (self->m_cutting) return;
    // The one-character test and the subtraction below need `start` to come first.
    gtk_text_iter_order(start, end);
    // A shown break alone is no character of the text: the key that took it
    // takes the character beyond it instead, toward where the cursor went.
    GtkTextIter next = *start;
    if (gtk_text_iter_forward_char(&next) && gtk_text_iter_equal(&next, end) &&
        self->m_breaks.IsBreakAt(start)) {
        GtkTextIter cursor;
        gtk_text_buffer_get_iter_at_mark(buffer, &cursor, gtk_text_buffer_get_insert(buffer));
        // A cursor at `end` means Backspace, otherwise Delete. For a break at offset 512,
        // Backspace from 513 takes 511 to 512 instead, and Delete from 512 takes 513 to 514.
        GtkTextIter beyond = gtk_text_iter_equal(&cursor, end) ? *start : *end;
        const bool moved = gtk_text_iter_equal(&cursor, end) ? gtk_text_iter_backward_char(&beyond)
                                                             : !gtk_text_iter_is_end(&beyond);
        // With no character beyond, or another break there, the range stays as it was.
        if (moved && !self->m_breaks.IsBreakAt(&beyond)) {
            *start = beyond;
            *end = beyond;
            gtk_text_iter_forward_char(end);
        }
    }
    // Checked only now, so that a silenced deletion has its range moved as well.
    if (self->m_silenced > 0) return;
    const int from = gtk_text_iter_get_offset(start) - self->m_breaks.Before(start);
    const int removed = gtk_text_iter_get_offset(end) - gtk_text_iter_get_offset(start) -
                        self->m_breaks.Between(start, end);
    self->m_handler(static_cast<size_t>(from), static_cast<size_t>(removed), wxString());
}

void TextEditWatch::OnDeleted(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    if (self->m_cutting) return;
    // Joining two lines may make one too long.
    const int at = gtk_text_iter_get_offset(start);
    // An empty stretch still names the line that holds `at`.
    const int kept = self->CutLongLines(at, at, at);
    gtk_text_buffer_get_iter_at_offset(self->m_buffer, start, kept);
    *end = *start;
}

bool TextEditWatch::CopySelection(GtkTextView* view) {
    GtkTextIter start, end;
    if (!gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end)) return false;
    if (m_breaks.Between(&start, &end) == 0) return false;
    const std::string text = m_breaks.TextBetween(&start, &end);
    gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_CLIPBOARD),
                           text.data(), static_cast<int>(text.size()));
    return true;
}

void TextEditWatch::OnCopy(GtkTextView* view, void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    // Otherwise the view's own handler would run next and put the text with its breaks on the
    // clipboard.
    if (self->CopySelection(view)) g_signal_stop_emission_by_name(view, "copy-clipboard");
}

void TextEditWatch::OnCut(GtkTextView* view, void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    if (!self->CopySelection(view)) return;
    // The deletion raises "delete-range", so OnDelete reports it like any other. In a view that is
    // not editable the text is copied but stays.
    gtk_text_buffer_delete_selection(self->m_buffer, TRUE, gtk_text_view_get_editable(view));
    g_signal_stop_emission_by_name(view, "cut-clipboard");
}
