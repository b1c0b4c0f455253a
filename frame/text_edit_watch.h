#pragma once

#include <functional>

#include <wx/string.h>
#include <wx/textctrl.h>

#include "frame/shown_line_breaks.h"

typedef struct _GtkTextView GtkTextView;

// Reports each change made to a multi-line text field as it happens: where,
// how many characters went and what came in their place. A long note is then
// edited where it changed, instead of being copied out of the field whole at
// every keystroke (which took a fifth of a second for a 10 MB note).
//
// Long lines are shown cut (see ShownLineBreaks); places, lengths, the text
// and what is copied to the clipboard leave those breaks out, and a Backspace
// or Delete at one takes the character beyond it, as it would at a wrap.
class TextEditWatch {
  public:
    using Handler = std::function<void(size_t at, size_t removed, const wxString& inserted)>;

    TextEditWatch(wxTextCtrl* field, Handler handler);
    ~TextEditWatch();
    TextEditWatch(const TextEditWatch&) = delete;
    TextEditWatch& operator=(const TextEditWatch&) = delete;

    // The field's text and its length in characters (the latter without copying it).
    wxString Text() const;
    size_t Length() const;

    // Changes made while a Silence lives (the program showing a text) are
    // not reported.
    class Silence {
      public:
        explicit Silence(TextEditWatch& watch) : m_watch(watch) { ++m_watch.m_silenced; }
        ~Silence() { --m_watch.m_silenced; }
        Silence(const Silence&) = delete;
        Silence& operator=(const Silence&) = delete;

      private:
        TextEditWatch& m_watch;
    };

  private:
    static void OnInsert(GtkTextBuffer* buffer, GtkTextIter* location, char* text, int length,
                         void* watch);
    static void OnInserted(GtkTextBuffer* buffer, GtkTextIter* location, char* text, int length,
                           void* watch);
    static void OnDelete(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, void* watch);
    static void OnDeleted(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, void* watch);
    static void OnCopy(GtkTextView* view, void* watch);
    static void OnCut(GtkTextView* view, void* watch);

    // Cuts the long lines from buffer offset `from` to `to`, unseen by the
    // toolkit's own handlers (the text stays the same); returns where `keep` went.
    int CutLongLines(int from, int to, int keep);
    // Puts the selection on the clipboard without the shown breaks; false
    // when it holds none, and the view's own copy will do.
    bool CopySelection(GtkTextView* view);

    wxTextCtrl* m_field;
    GtkTextView* m_view;
    GtkTextBuffer* m_buffer;
    ShownLineBreaks m_breaks;
    Handler m_handler;
    int m_silenced = 0;
    bool m_cutting = false;  // the watch itself is changing the buffer
    unsigned long m_handlerIds[6] = {};
};
