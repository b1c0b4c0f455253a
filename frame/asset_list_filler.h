#pragma once

#include <chrono>
#include <functional>

#include <wx/progdlg.h>

#include "catalogue/asset_rows.h"
#include "catalogue/asset_scan.h"

// Turns what the scan finds into the list's rows and progress dialog updates.
class AssetListFiller : public ScanObserver {
  public:
    using Clock = std::chrono::steady_clock;

    // `now` tells the time the updates are spaced by.
    AssetListFiller(AssetRows& rows, wxProgressDialog& progress,
                    std::function<Clock::time_point()> now = Clock::now)
        : m_rows(rows), m_progress(progress), m_now(std::move(now)), m_lastUpdate(m_now()) {}

    void AuthorsFound(size_t count) override;
    void AuthorStarted(const wxString& author) override;
    void AuthorListed(size_t fileCount) override;
    void AssetStarted(const ScannedAsset& asset) override;
    void FormatAdded(const wxString& ext) override;
    void LastAssetHidden() override;
    void Progress(int value, const wxString& key) override;
    // While the scan waits for a listing or lists an author: the gauge
    // pulses, the Cancel button answers.
    bool KeepGoing() override;
    // The dialog's Cancel button (or its close box) was pressed.
    bool Cancelled() const override { return m_cancelled; }

  private:
    bool UpdateDue() const;
    void UpdateProgress(int value, const wxString& message);
    // Shows the title and range that wait for an update.
    void ShowWaitingTitle();

    AssetRows& m_rows;
    wxProgressDialog& m_progress;
    const std::function<Clock::time_point()> m_now;
    // Each update lays the dialog out and repaints it, which costs more than
    // a scan's work between two updates, and more than listing a small author
    // folder; a person sees no more than this anyway. The dialog has just
    // shown its first text when the scan starts.
    Clock::time_point m_lastUpdate;
    size_t m_authorsLeft = 0;
    // The title and range of the author folder being listed, until an
    // update shows them; empty and 0 once shown.
    wxString m_titleToShow;
    int m_rangeToShow = 0;
    bool m_cancelled = false;
};
