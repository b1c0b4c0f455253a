#pragma once

#include <wx/listctrl.h>
#include <wx/progdlg.h>

#include "catalogue/asset_scan.h"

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

  private:
    wxListCtrl& m_list;
    wxProgressDialog& m_progress;
    long m_currentRow = -1;
    bool m_frozen = false;
};
