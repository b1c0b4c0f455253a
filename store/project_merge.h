#pragma once

#include <vector>

#include <wx/string.h>

#include "store/asset_record.h"

// One field that both sides of a merge changed, to different values.
struct MergeConflict {
    wxString key;
    wxString field;  // "rating", "notes"
    wxString ours;
    wxString theirs;
};

// Three-way merge of two versions of a project file's records against their
// common base, field by field, into `ours`: a field changed on one side only
// takes that side's value; changed on both to different values, it keeps ours
// and is a conflict. Tags merge as sets: tags either side added are kept, tags
// either side removed are gone. A record only one side has is kept, unless the
// other side removed it and this side left it as the base had it. Values are
// moved out of `theirs`, so a large merge holds no third copy of its notes.
// Returns the conflicts, in key order.
std::vector<MergeConflict> MergeProjects(const AssetRecordMap& base, AssetRecordMap& ours,
                                         AssetRecordMap& theirs);
