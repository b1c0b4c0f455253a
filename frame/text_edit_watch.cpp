#include "frame/text_edit_watch.h"

#include <gtk/gtk.h>
#include <algorithm>
#include <cstdlib>

TextEditWatch::TextEditWatch(wxTextCtrl* field, Handler handler)
    : m_buffer(gtk_text_view_get_buffer(GTK_TEXT_VIEW(field->GetConnectWidget()))),
      m_handler(std::move(handler)) {
    g_object_ref(m_buffer);
    // Connected before the buffer's own handlers: the positions are those
    // before the change.
    m_insertId = g_signal_connect(m_buffer, "insert-text", G_CALLBACK(OnInsert), this);
    m_deleteId = g_signal_connect(m_buffer, "delete-range", G_CALLBACK(OnDelete), this);
}

TextEditWatch::~TextEditWatch() {
    g_signal_handler_disconnect(m_buffer, m_insertId);
    g_signal_handler_disconnect(m_buffer, m_deleteId);
    g_object_unref(m_buffer);
}

size_t TextEditWatch::Length() const {
    return static_cast<size_t>(gtk_text_buffer_get_char_count(m_buffer));
}

void TextEditWatch::OnInsert(GtkTextBuffer*, void* location, char* text, int length, void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    if (self->m_silenced > 0) return;
    const int at = gtk_text_iter_get_offset(static_cast<GtkTextIter*>(location));
    self->m_handler(static_cast<size_t>(at), 0,
                    wxString::FromUTF8(text, static_cast<size_t>(length)));
}

void TextEditWatch::OnDelete(GtkTextBuffer*, void* start, void* end, void* watch) {
    auto* self = static_cast<TextEditWatch*>(watch);
    if (self->m_silenced > 0) return;
    const int from = gtk_text_iter_get_offset(static_cast<GtkTextIter*>(start));
    const int to = gtk_text_iter_get_offset(static_cast<GtkTextIter*>(end));
    self->m_handler(static_cast<size_t>(std::min(from, to)),
                    static_cast<size_t>(std::abs(to - from)), wxString());
}
