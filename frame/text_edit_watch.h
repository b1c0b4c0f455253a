#pragma once

#include <functional>

#include <wx/string.h>
#include <wx/textctrl.h>

typedef struct _GtkTextBuffer GtkTextBuffer;

// Reports each change made to a multi-line text field as it happens: where,
// how many characters went and what came in their place. A long note is then
// edited where it changed, instead of being copied out of the field whole at
// every keystroke (which took a fifth of a second for a 10 MB note).
class TextEditWatch {
  public:
    using Handler = std::function<void(size_t at, size_t removed, const wxString& inserted)>;

    TextEditWatch(wxTextCtrl* field, Handler handler);
    ~TextEditWatch();
    TextEditWatch(const TextEditWatch&) = delete;
    TextEditWatch& operator=(const TextEditWatch&) = delete;

    // The field's length in characters, without copying its text.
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
    static void OnInsert(GtkTextBuffer* buffer, void* location, char* text, int length,
                         void* watch);
    static void OnDelete(GtkTextBuffer* buffer, void* start, void* end, void* watch);

    GtkTextBuffer* m_buffer;
    Handler m_handler;
    int m_silenced = 0;
    unsigned long m_insertId = 0;
    unsigned long m_deleteId = 0;
};
