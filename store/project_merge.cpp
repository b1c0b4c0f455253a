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

// The merged value of one field, or ours with a conflict.
template <typename Value, typename Describe>
Value MergeField(const Value& base, const Value& ours, const Value& theirs, const wxString& key,
                 const wxString& field, Describe describe, std::vector<MergeConflict>& conflicts) {
    if (ours == theirs || theirs == base) return ours;
    if (ours == base) return theirs;
    conflicts.push_back({key, field, describe(ours), describe(theirs)});
    return ours;
}

AssetRecord MergeRecord(const wxString& key, const AssetRecord& base, const AssetRecord& ours,
                        const AssetRecord& theirs, std::vector<MergeConflict>& conflicts) {
    AssetRecord merged;
    merged.rating = MergeField(
        base.rating, ours.rating, theirs.rating, key, "rating",
        [](int rating) { return wxString::Format("%d", rating); }, conflicts);
    if (ours.tagsText == theirs.tagsText || theirs.tagsText == base.tagsText) {
        SetTagsText(merged, ours.tagsText);
    } else if (ours.tagsText == base.tagsText) {
        SetTagsText(merged, theirs.tagsText);
    } else {
        SetTagsText(merged, MergeTags(base, ours, theirs));
    }
    merged.notes =
        MergeField(base.notes, ours.notes, theirs.notes, key, "notes", NotesForMessage, conflicts);
    return merged;
}

const AssetRecord* Find(const AssetRecordMap& records, const wxString& key) {
    const auto found = records.find(key);
    return found == records.end() ? nullptr : &found->second;
}

}  // namespace

ProjectMerge MergeProjects(const AssetRecordMap& base, const AssetRecordMap& ours,
                           const AssetRecordMap& theirs) {
    static const AssetRecord EMPTY;
    ProjectMerge result;
    std::vector<wxString> keys;
    for (const auto& entry : ours) keys.push_back(entry.first);
    for (const auto& entry : theirs) {
        if (ours.count(entry.first) == 0) keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    for (const wxString& key : keys) {
        const AssetRecord* baseRecord = Find(base, key);
        const AssetRecord* mine = Find(ours, key);
        const AssetRecord* other = Find(theirs, key);
        const AssetRecord* present = mine != nullptr ? mine : other;
        if (mine == nullptr || other == nullptr) {
            // Removed on one side: gone, unless the other side changed it since.
            if (baseRecord == nullptr || !SameAnnotation(*present, *baseRecord)) {
                CopyAnnotation(*present, result.records[key]);
            }
            continue;
        }
        result.records[key] = MergeRecord(key, baseRecord != nullptr ? *baseRecord : EMPTY, *mine,
                                          *other, result.conflicts);
    }
    return result;
}
