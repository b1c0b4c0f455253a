/*
 * Builds the whole dialog in its constructor: two labelled entry boxes, a line on separators and
 * an OK and Cancel row, stacked in one vertical sizer. MakeListBox creates each box and hands its
 * field and hint back through reference parameters, so those member pointers are set only once it
 * has run. Nothing here reads or checks what is typed.
 */
#include "gui/priorities_dlg_gui.h"

#include <wx/statbox.h>

namespace {
// Wrap(-1) turns automatic wrapping off, so only a line break in the text itself, like the one in
// the separators hint, starts a new line.
wxStaticText* MakeHint(wxWindow* parent, const wxString& text) {
    wxStaticText* hint =
        new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    hint->Wrap(-1);
    return hint;
}
}  // namespace

PrioritiesDlgGui::PrioritiesDlgGui(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* dialogSizer = new wxBoxSizer(wxVERTICAL);

    dialogSizer->Add(MakeListBox("Preview priorities (will try to preview these extensions first)",
                                 "Recommended order: Audio, still graphics",
                                 m_previewPrioritiesText, m_previewHintText),
                     0, wxEXPAND, 5);
    dialogSizer->Add(
        MakeListBox("Drag and drop/copy priorities (will try to copy in this order of extensions)",
                    "Recommended order: 3D models, vector graphics/animations (flash), audio "
                    "files, graphics",
                    m_copyPrioritiesText, m_copyHintText),
        0, wxEXPAND, 5);

    m_separatorsText =
        MakeHint(this, "separators: space , ;\nDon't include the period in the extension!");
    dialogSizer->Add(m_separatorsText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    // This empty item is the only one with a proportion above 0, so it takes all spare height and
    // keeps the buttons at the bottom.
    dialogSizer->Add(0, 0, 1, wxEXPAND, 5);

    m_buttonSizer = new wxStdDialogButtonSizer();
    // A stock id with an empty label makes wxWidgets supply the label.
    m_okButton = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
    m_buttonSizer->AddButton(m_okButton);
    m_cancelButton = new wxButton(this, wxID_CANCEL, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button");
    m_buttonSizer->AddButton(m_cancelButton);
    // Realize lays the buttons out in the platform's order, so it must follow both AddButton
    // calls.
    m_buttonSizer->Realize();
    // Return in either field presses OK; Escape still cancels.
    m_okButton->SetDefault();
    dialogSizer->Add(m_buttonSizer, 0, wxALL | wxEXPAND, 5);

    SetSizer(dialogSizer);
    Layout();
}

PrioritiesDlgGui::~PrioritiesDlgGui() = default;

wxStaticBoxSizer* PrioritiesDlgGui::MakeListBox(const wxString& label, const wxString& hint,
                                                wxTextCtrl*& field, wxStaticText*& hintText) {
    // The sizer takes over the static box.
    wxStaticBoxSizer* box = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox"),
        wxVERTICAL);
    field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "text");
    box->Add(field, 0, wxALL | wxEXPAND, 5);
    hintText = MakeHint(this, hint);
    box->Add(hintText, 0, wxALL, 5);
    return box;
}
