#include <wx/progdlg.h>

#include "catalogue/asset_scan.h"
#include "catalogue/catalogue.h"
#include "catalogue/profiler.h"
#include "frame/asset_list_filler.h"
#include "frame/keyboard_focus.h"
#include "frame/nested_loop_guard.h"
#include "frame/organizer_frame.h"
#include "frame/selection.h"
#include "store/annotation_store.h"

void OrganizerFrame::OnRefreshAssets(wxCommandEvent&) {
    // The progress dialog takes the keyboard away; whoever had it gets it back.
    const KeyboardFocus focus;
    // Records are never removed, so the entry outlives the scan; the id does not.
    const auto selected =
        selectedAssetPath.empty() ? assetRecords.end() : assetRecords.find(selectedAssetPath);
    ClearSelection();
    ScanWithProgress();
    ReselectAfterScan(selected);
    focus.Restore();
}

void OrganizerFrame::ReselectAfterScan(AnnotationStore::const_iterator selected) {
    if (selected == assetRecords.end()) return;
    const long row = m_rows.RowOfEntry(selected);
    if (row < 0) {
        // Whatever is typed next would belong to no asset.
        ShowRecordInControls(AssetRecord());
        EnableAnnotationControls(false);
        return;
    }
    // The controls still show this asset's record, caret and all: the
    // selection handler sees the same asset and leaves them alone.
    selectedAssetId = m_rows.IdAt(row);
    selectedAssetPath = selected->first;
    m_assetList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_assetList->EnsureVisible(row);
}

void OrganizerFrame::ScanWithProgress() {
    // The progress dialog's updates run the event loop, and it is no modal dialog.
    NestedLoopGuard guard;
    // Building the dialog takes a while; the listing goes on meanwhile.
    StartedListing listing;
    wxProgressDialog progress("Loading assets", "...", 100, this,
                              wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_CAN_ABORT);
    m_assetList->DeleteAllItems();
    m_rows.Clear();
    ScanCounts counts;
    AssetListFiller filler(m_rows, progress);
    const bool scanned = ScanAssets(listing, filler, counts);
    m_assetList->SetItemCount(static_cast<long>(m_rows.Count()));
    m_assetList->Refresh();
    if (scanned) {
        wxString label = wxString::Format("(%d/%d)", counts.shown, counts.total);
        // The list holds what was found before the Cancel button was pressed.
        if (counts.cancelled) label += " scan cancelled";
        m_assetCountText->SetLabel(label);
        m_listPanel->Layout();
        ProfilerReport();
    }
}
