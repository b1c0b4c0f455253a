#include "store/project_merge.h"

#include <algorithm>

#include "store/tokens.h"

namespace {

// The tags of a tags text in the order they were typed, each once.
wxArrayString TagsInOrder(const wxString& tagsText) {
    wxArrayString tokens;
    SplitTokens(tagsText, TOKEN_SEPARATORS, tokens);
    wxArrayString tags;
    for (const wxString& token : tokens) {
        if (!token.empty() && tags.Index(token) == wxNOT_FOUND) tags.Add(token);
    }
    return tags;
}

// Ours' tags in ours' order without those theirs removed, then those only
// theirs added, in theirs' order.
wxString MergeTags(const AssetRecord& base, const AssetRecord& ours, const AssetRecord& theirs) {
    wxArrayString merged;
    for (const wxString& tag : TagsInOrder(ours.tagsText)) {
        if (base.tags.count(tag) == 0 || theirs.tags.count(tag) != 0) merged.Add(tag);
    }
    for (const wxString& tag : TagsInOrder(theirs.tagsText)) {
        if (base.tags.count(tag) == 0 && merged.Index(tag) == wxNOT_FOUND) merged.Add(tag);
    }
    wxString text;
    JoinTokens(merged, text, " ");
    return text;
}

// Notes as a message shows them: on one line, quoted, and a long note cut
// to its start, with its length.
wxString NotesForMessage(const wxString& notes) {
    constexpr size_t SHOWN = 200;
    wxString shown = notes.Left(SHOWN);
    shown.Replace("\\", "\\\\");
    shown.Replace("\n", "\\n");
    if (notes.length() <= SHOWN) return "\"" + shown + "\"";
    return wxString::Format("\"%s...\" (%zu characters)", shown, notes.length());
}

// Whether ours keeps its value of a field, and takes theirs otherwise; a
// change on both sides to different values keeps ours and is a conflict.
template <typename Value, typename Describe>
bool KeepsOurs(const Value& base, const Value& ours, const Value& theirs, const wxString& key,
               const wxString& field, Describe describe, std::vector<MergeConflict>& conflicts) {
    if (ours == theirs || theirs == base) return true;
    if (ours == base) return false;
    conflicts.push_back({key, field, describe(ours), describe(theirs)});
    return true;
}

void MergeRecord(const wxString& key, const AssetRecord& base, AssetRecord& ours,
                 AssetRecord& theirs, std::vector<MergeConflict>& conflicts) {
    if (!KeepsOurs(
            base.rating, ours.rating, theirs.rating, key, "rating",
            [](int rating) { return wxString::Format("%d", rating); }, conflicts)) {
        ours.rating = theirs.rating;
    }
    if (ours.tagsText == theirs.tagsText || theirs.tagsText == base.tagsText) {
        // ours stays
    } else if (ours.tagsText == base.tagsText) {
        SetTagsText(ours, theirs.tagsText);
    } else {
        SetTagsText(ours, MergeTags(base, ours, theirs));
    }
    if (!KeepsOurs(base.notes, ours.notes, theirs.notes, key, "notes", NotesForMessage,
                   conflicts)) {
        ours.notes = std::move(theirs.notes);
    }
}

const AssetRecord* Find(const AssetRecordMap& records, const wxString& key) {
    const auto found = records.find(key);
    return found == records.end() ? nullptr : &found->second;
}

}  // namespace

std::vector<MergeConflict> MergeProjects(const AssetRecordMap& base, AssetRecordMap& ours,
                                         AssetRecordMap& theirs) {
    static const AssetRecord EMPTY;
    std::vector<MergeConflict> conflicts;
    for (auto mine = ours.begin(); mine != ours.end();) {
        const AssetRecord* baseRecord = Find(base, mine->first);
        const auto other = theirs.find(mine->first);
        if (other == theirs.end()) {
            // Removed by them: gone, unless we changed it since.
            if (baseRecord != nullptr && SameAnnotation(mine->second, *baseRecord)) {
                mine = ours.erase(mine);
                continue;
            }
        } else {
            MergeRecord(mine->first, baseRecord != nullptr ? *baseRecord : EMPTY, mine->second,
                        other->second, conflicts);
            theirs.erase(other);
        }
        ++mine;
    }
    // What is left of theirs, we do not have: removed by us it is gone, unless
    // they changed it since.
    for (auto& [key, record] : theirs) {
        const AssetRecord* baseRecord = Find(base, key);
        if (baseRecord == nullptr || !SameAnnotation(record, *baseRecord)) {
            CopyAnnotation(record, ours[key]);
        }
    }
    theirs.clear();
    return conflicts;
}
