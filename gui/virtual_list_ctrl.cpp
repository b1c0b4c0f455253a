/*
 * Adds wxLC_VIRTUAL to whatever style the caller passes; until a cell source is set, every cell's
 * text is empty.
 */
#include "gui/virtual_list_ctrl.h"

VirtualListCtrl::VirtualListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_VIRTUAL) {}

wxString VirtualListCtrl::OnGetItemText(long item, long column) const {
    return m_cellSource ? m_cellSource(item, column) : wxString();
}
