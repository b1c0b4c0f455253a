#pragma once

#include <chrono>

#include <wx/progdlg.h>

#include "catalogue/asset_rows.h"
#include "catalogue/asset_scan.h"

// Turns what the scan finds into the list's rows and progress dialog updates.
class AssetListFiller : public ScanObserver {
  public:
    AssetListFiller(AssetRows& rows, wxProgressDialog& progress)
        : m_rows(rows), m_progress(progress) {}

    void AuthorStarted(const wxString& author) override;
    void AuthorListed(size_t fileCount) override;
    void AssetStarted(const ScannedAsset& asset) override;
    void FormatAdded(const wxString& ext) override;
    void LastAssetHidden() override;
    void Progress(int value, const wxString& key) override;

  private:
    void UpdateProgress(int value, const wxString& message);

    AssetRows& m_rows;
    wxProgressDialog& m_progress;
    // Each update lays the dialog out and repaints it, which costs more than
    // a scan's work between two updates; a person sees no more than this anyway.
    std::chrono::steady_clock::time_point m_lastUpdate;
};
