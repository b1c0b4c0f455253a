#pragma once

#include <wx/listctrl.h>
#include <wx/progdlg.h>

#include "catalogue/asset_scan.h"
#include "frame/list_columns.h"

// Turns what the scan finds into list rows and progress dialog updates.
class AssetListFiller : public ScanObserver {
  public:
    AssetListFiller(wxListCtrl& list, wxProgressDialog& progress)
        : m_list(list), m_progress(progress) {}
    ~AssetListFiller() override;

    void ScanStarted() override;
    void AuthorStarted(const wxString& author) override;
    void AuthorListed(size_t fileCount) override;
    void AssetStarted(const ScannedAsset& asset) override;
    void FormatsChanged(const wxString& formats) override;
    void LastAssetHidden() override;
    void Progress(int value, const wxString& key) override;
    void ScanFinished() override;

  private:
    // A row is written to the list once its asset is complete and has passed
    // the filter: a hidden asset never costs an insert and a delete, and the
    // "Formats" cell is written once. The list is frozen meanwhile, so nobody
    // sees the difference.
    struct PendingRow {
        bool present = false;
        long id = 0;
        wxString cells[kColumnCount];
    };
    void WritePendingRow();

    wxListCtrl& m_list;
    wxProgressDialog& m_progress;
    PendingRow m_pending;
    bool m_frozen = false;
};
