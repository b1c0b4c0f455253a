/*
 * Turns a scan's callbacks into plain UTF-8 rows that tests can compare and print.
 */
#include "support/scan_recorder.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const RecordedAsset& asset) {
    return out << "{" << asset.id << ", " << asset.author << ", " << asset.name << ", \""
               << asset.formats << "\", " << asset.key << "}";
}

void ScanRecorder::AssetStarted(const ScannedAsset& asset) {
    rows.push_back({asset.id, asset.author.utf8_string(), asset.name.utf8_string(),
                    asset.ext.utf8_string(), asset.entry->first.utf8_string()});
}

void ScanRecorder::FormatAdded(const wxString& ext) {
    // Needs a row already started. An empty extension counts too: "" followed by "obj" gives ",
    // obj".
    rows.back().formats += ", " + ext.utf8_string();
}

ScanResult RunScan() {
    ScanResult result;
    StartedListing listing;
    result.opened = ScanAssets(listing, result.recorder, result.counts);
    return result;
}
