#pragma once

#include <map>
#include <set>

#include <wx/string.h>

#include "store/extension_map.h"

// The user's judgement of one asset, plus the extensions the scans found for it.
struct AssetRecord {
    int rating = 0;     // 0 unrated, 1..5 stars; other values only come from a project file
    wxString notes;     // line breaks are single LF characters
    wxString tagsText;  // as typed, lower-cased
    std::set<wxString> tags;
    // Filled by the scan only, never shrinks during a run and is not saved.
    ExtensionMap extensions;
};

// assetPath -> record: the records of a project file as read or to be written.
// The program's own store is an AnnotationStore.
using AssetRecordMap = std::map<wxString, AssetRecord>;

// True when the two records hold the same rating, tags text and notes.
bool SameAnnotation(const AssetRecord& a, const AssetRecord& b);
// Gives `to` the rating, tags and notes of `from`; its extensions stay.
void CopyAnnotation(const AssetRecord& from, AssetRecord& to);

// Stores `text` lower-cased as the record's tags text and rebuilds its tag set.
// Line breaks become spaces, so a tags text always stays one line of the
// project file.
void SetTagsText(AssetRecord& record, const wxString& text);

// "" for unrated and for values outside 1..5, otherwise one "*" per star.
wxString RatingText(int rating);
