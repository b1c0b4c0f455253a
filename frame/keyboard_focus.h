#pragma once

#include <type_traits>  // wx/weakref.h needs it first

#include <wx/weakref.h>
#include <wx/window.h>

// Notes which control has the keyboard focus, and for a text field its
// insertion point and selection, so that it can have them back after a
// dialog took them away.
class KeyboardFocus {
  public:
    KeyboardFocus();
    // Gives the focus back, if the control still exists and is enabled.
    void Restore() const;

  private:
    wxWeakRef<wxWindow> m_window;
    long m_insertionPoint = 0;
    long m_selectionFrom = 0;
    long m_selectionTo = 0;
};
