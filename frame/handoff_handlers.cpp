#include <cstdint>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "catalogue/file_choice.h"
#include "frame/nested_loop_guard.h"
#include "frame/organizer_frame.h"
#include "store/settings.h"

void OrganizerFrame::OnAssetRightClick(wxListEvent& event) {
    // This list also reports right clicks below its rows; only a row has a menu.
    if (event.GetIndex() < 0) return;
    ShowRowMenu(event.GetIndex(), wxDefaultPosition);
}

void OrganizerFrame::OnAssetListKeyDown(wxKeyEvent& event) {
    const bool menuKey = event.GetKeyCode() == WXK_MENU || event.GetKeyCode() == WXK_WINDOWS_MENU ||
                         (event.GetKeyCode() == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT);
    if (!menuKey) {
        event.Skip();
        return;
    }
    // The selected row, or the row the keyboard is on when none is selected.
    long row = m_assetList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) row = m_assetList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    wxRect rect;
    if (row < 0 || !m_assetList->GetItemRect(row, rect)) return;
    m_assetList->EnsureVisible(row);
    m_assetList->GetItemRect(row, rect);
    ShowRowMenu(row, ScreenToClient(m_assetList->ClientToScreen(rect.GetBottomLeft())));
}

void OrganizerFrame::ShowRowMenu(long row, const wxPoint& position) {
    const long assetId = m_rows.IdAt(row);
    wxMenu menu(0L);
    menu.SetClientData(reinterpret_cast<void*>(static_cast<intptr_t>(assetId)));
    menu.Append(wxID_ANY, "Copy full path to clipboard", wxEmptyString, wxITEM_NORMAL);
    menu.Bind(wxEVT_MENU, &OrganizerFrame::OnAssetPopupClick, this);
    NestedLoopGuard guard;  // a popup menu's loop is no modal dialog
    PopupMenu(&menu, position);
}

void OrganizerFrame::OnAssetPopupClick(wxCommandEvent& event) {
    const wxMenu* menu = static_cast<wxMenu*>(event.GetEventObject());
    const long assetId = static_cast<long>(reinterpret_cast<intptr_t>(menu->GetClientData()));
    const wxString path = ChooseAssetFile(assetId, copyPriorities);
    if (!CanHandOver(path)) return;
    if (!wxTheClipboard->Open()) {
        wxLogWarning(_("Couldn't open the clipboard to save the data"));
        return;
    }
    wxTheClipboard->SetData(new wxTextDataObject(path));
    wxTheClipboard->Close();
}

void OrganizerFrame::OnAssetBeginDrag(wxListEvent& event) {
    const long assetId = m_rows.IdAt(event.GetIndex());
    // Drop targets get a file URI, which only names the file when the path is
    // absolute; the clipboard keeps the path relative to the working folder.
    const wxString path = ChooseAssetFile(assetId, copyPriorities);
    if (!CanHandOver(path)) return;
    wxFileDataObject data;
    data.AddFile(wxFileName(path).GetAbsolutePath());
    wxDropSource source(m_assetList);
    source.SetData(data);
    NestedLoopGuard guard;  // nor is a drag's
    source.DoDragDrop(wxDrag_CopyOnly);
}

bool OrganizerFrame::CanHandOver(const wxString& path) {
    // A program that opens a named pipe or a device may hang on it for good.
    if (!IsSpecialFile(path)) return true;
    wxLogWarning("'%s' is not a regular file, so it was not handed over.", path);
    return false;
}
