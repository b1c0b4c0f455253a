#include <wx/progdlg.h>

#include "catalogue/asset_scan.h"
#include "catalogue/profiler.h"
#include "frame/asset_list_filler.h"
#include "frame/organizer_frame.h"

void OrganizerFrame::OnRefreshAssets(wxCommandEvent&) {
    m_scanning = true;
    {
        wxProgressDialog progress("Loading assets", "...", 100, this,
                                  wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME);
        m_assetList->DeleteAllItems();
        ScanCounts counts;
        bool scanned;
        {
            AssetListFiller filler(*m_assetList, progress);
            scanned = ScanAssets(filler, counts);
        }
        if (scanned) {
            m_assetCountText->SetLabel(wxString::Format("(%d/%d)", counts.shown, counts.total));
            m_listPanel->Layout();
            ProfilerReport();
        }
    }
    m_scanning = false;
    for (int timerId : m_heldTimerIds) CallAfter([this, timerId] { HandleTimerExpiry(timerId); });
    m_heldTimerIds.clear();
}
