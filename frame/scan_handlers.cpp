#include <wx/progdlg.h>

#include "catalogue/asset_scan.h"
#include "catalogue/profiler.h"
#include "frame/asset_list_filler.h"
#include "frame/keyboard_focus.h"
#include "frame/nested_loop_guard.h"
#include "frame/organizer_frame.h"

void OrganizerFrame::OnRefreshAssets(wxCommandEvent&) {
    // The progress dialog takes the keyboard away; whoever had it gets it back.
    const KeyboardFocus focus;
    ScanWithProgress();
    focus.Restore();
}

void OrganizerFrame::ScanWithProgress() {
    // The progress dialog's updates run the event loop.
    NestedLoopGuard guard;
    wxProgressDialog progress("Loading assets", "...", 100, this,
                              wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME);
    m_assetList->DeleteAllItems();
    m_rows.Clear();
    ScanCounts counts;
    AssetListFiller filler(m_rows, progress);
    const bool scanned = ScanAssets(filler, counts);
    m_assetList->SetItemCount(static_cast<long>(m_rows.Count()));
    m_assetList->Refresh();
    if (scanned) {
        m_assetCountText->SetLabel(wxString::Format("(%d/%d)", counts.shown, counts.total));
        m_listPanel->Layout();
        ProfilerReport();
    }
}
