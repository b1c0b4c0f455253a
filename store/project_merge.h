#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "store/project_file.h"

// One field that both sides of a merge changed, to different values.
struct MergeConflict {
    wxString key;
    wxString field;  // "rating", "notes"
    wxString ours;
    wxString theirs;
};

// A record as a merge holds it: its texts in UTF-8, a quarter of the wide
// strings the window holds, since a merge holds three versions of a file.
struct MergeRecord {
    int rating = 0;
    std::string tagsText;  // as the window keeps it (lower case, one line)
    std::string notes;
};
using MergeRecords = std::map<std::string, MergeRecord>;  // key in UTF-8 -> record

// Reads the records of `fileName` into the empty `records`, with
// ReadProjectFile's checks and messages; `reading` receives what was found.
bool ReadMergeRecords(const wxString& fileName, MergeRecords& records, RecordsReading& reading);

// Three-way merge of two versions of a project file's records against their
// common base, field by field, into `ours`: a field changed on one side only
// takes that side's value; changed on both to different values, it keeps ours
// and is a conflict. Tags merge as sets: tags either side added are kept, tags
// either side removed are gone. A record only one side has is kept, unless the
// other side removed it and this side left it as the base had it. Values are
// moved out of `theirs`. Returns the conflicts, in key order.
std::vector<MergeConflict> MergeProjects(const MergeRecords& base, MergeRecords& ours,
                                         MergeRecords& theirs);

// Writes `records` to `fileName` as a project file, atomically, one record
// at a time; false (with the reason logged) when it could not be written.
bool SaveMergeRecords(const wxString& fileName, const MergeRecords& records);
