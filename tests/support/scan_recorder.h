#pragma once

#include <string>
#include <vector>

#include "catalogue/asset_scan.h"

// Keeps the rows a scan would show, as the list does: appended at the end,
// the last one removed when hidden.
struct RecordedAsset {
    long id;
    std::string author, name, formats, key;
    bool operator==(const RecordedAsset& other) const {
        return id == other.id && author == other.author && name == other.name &&
               formats == other.formats && key == other.key;
    }
};

std::ostream& operator<<(std::ostream& out, const RecordedAsset& asset);

class ScanRecorder : public ScanObserver {
  public:
    void AssetStarted(const ScannedAsset& asset) override;
    void FormatAdded(const wxString& ext) override;
    void LastAssetHidden() override { rows.pop_back(); }
    void AuthorsFound(size_t count) override {
        authorsFound = count;
        authorsStartedBeforeCount = authors.size();
    }
    void AuthorStarted(const wxString& author) override { authors.push_back(author.utf8_string()); }
    void AuthorListed(size_t fileCount) override { fileCounts.push_back(fileCount); }
    void Progress(int value, const wxString& key) override {
        progress.emplace_back(value, key.utf8_string());
    }

    std::vector<RecordedAsset> rows;
    size_t authorsFound = 0;
    size_t authorsStartedBeforeCount = 0;
    std::vector<std::string> authors;
    std::vector<size_t> fileCounts;
    std::vector<std::pair<int, std::string>> progress;
};

// Runs a scan of "assets" in the working folder with a fresh recorder.
struct ScanResult {
    bool opened;
    ScanCounts counts;
    ScanRecorder recorder;
};
ScanResult RunScan();
