#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The layout of the extension priorities dialog. It has no handlers of its
// own: the main window fills the two fields, shows it and reads them back.
class PrioritiesDlgGui : public wxDialog {
  public:
    PrioritiesDlgGui(wxWindow* parent, const wxString& title, const wxSize& size);
    ~PrioritiesDlgGui() override;

    wxTextCtrl* m_previewPrioritiesText;
    wxTextCtrl* m_copyPrioritiesText;

  protected:
    wxStaticText* m_previewHintText;
    wxStaticText* m_copyHintText;
    wxStaticText* m_separatorsText;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_okButton;
    wxButton* m_cancelButton;

  private:
    // A labelled box holding one list's field and its hint.
    wxStaticBoxSizer* MakeListBox(const wxString& label, const wxString& hint, wxTextCtrl*& field,
                                  wxStaticText*& hintText);
};
