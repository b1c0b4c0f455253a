#include "frame/keyboard_focus.h"

#include <wx/textctrl.h>

KeyboardFocus::KeyboardFocus() : m_window(wxWindow::FindFocus()) {
    if (const auto* text = dynamic_cast<wxTextCtrl*>(m_window.get())) {
        m_insertionPoint = text->GetInsertionPoint();
        text->GetSelection(&m_selectionFrom, &m_selectionTo);
    }
}

void KeyboardFocus::Restore() const {
    if (!m_window || !m_window->IsEnabled()) return;
    m_window->SetFocus();
    // A text field selects all its text when it gets the focus; typing would replace it.
    if (auto* text = dynamic_cast<wxTextCtrl*>(m_window.get())) {
        if (m_selectionFrom != m_selectionTo) {
            text->SetSelection(m_selectionFrom, m_selectionTo);
        } else {
            text->SetInsertionPoint(m_insertionPoint);
        }
    }
}
