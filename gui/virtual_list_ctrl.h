#pragma once

#include <functional>

#include <wx/listctrl.h>

// A report list in virtual mode: it stores no rows, only their number, and
// asks a function for a cell's text whenever it draws or reports one.
class VirtualListCtrl : public wxListCtrl {
  public:
    using CellSource = std::function<wxString(long row, long column)>;

    VirtualListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                    long style);
    void SetCellSource(CellSource source) { m_cellSource = std::move(source); }

  protected:
    wxString OnGetItemText(long item, long column) const override;

  private:
    CellSource m_cellSource;
};
