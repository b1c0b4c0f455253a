#include "store/project_merge.h"

#include "store/tokens.h"

namespace {

wxString Wide(const std::string& utf8) {
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// The tags of a tags text in the order they were typed, each once.
wxArrayString TagsInOrder(const std::string& tagsText) {
    wxArrayString tokens;
    SplitTokens(Wide(tagsText), TOKEN_SEPARATORS, tokens);
    wxArrayString tags;
    for (const wxString& token : tokens) {
        if (!token.empty() && tags.Index(token) == wxNOT_FOUND) tags.Add(token);
    }
    return tags;
}

// Ours' tags in ours' order without those theirs removed, then those only
// theirs added, in theirs' order.
std::string MergeTags(const MergeRecord& base, const MergeRecord& ours, const MergeRecord& theirs) {
    const wxArrayString baseTags = TagsInOrder(base.tagsText);
    const wxArrayString theirTags = TagsInOrder(theirs.tagsText);
    wxArrayString merged;
    for (const wxString& tag : TagsInOrder(ours.tagsText)) {
        if (baseTags.Index(tag) == wxNOT_FOUND || theirTags.Index(tag) != wxNOT_FOUND) {
            merged.Add(tag);
        }
    }
    for (const wxString& tag : theirTags) {
        if (baseTags.Index(tag) == wxNOT_FOUND && merged.Index(tag) == wxNOT_FOUND) {
            merged.Add(tag);
        }
    }
    wxString text;
    JoinTokens(merged, text, " ");
    return text.utf8_string();
}

// Notes as a message shows them: on one line, quoted, and a long note cut
// to its start, with its length in characters.
wxString NotesForMessage(const std::string& notes) {
    constexpr size_t SHOWN = 200;
    // Characters start at every byte that does not continue a UTF-8 sequence.
    size_t characters = 0, shownBytes = notes.size();
    for (size_t i = 0; i < notes.size(); ++i) {
        if ((static_cast<unsigned char>(notes[i]) & 0xC0) == 0x80) continue;
        if (characters++ == SHOWN) shownBytes = i;
    }
    wxString shown = Wide(notes.substr(0, shownBytes));
    shown.Replace("\\", "\\\\");
    shown.Replace("\n", "\\n");
    if (characters <= SHOWN) return "\"" + shown + "\"";
    return wxString::Format("\"%s...\" (%zu characters)", shown, characters);
}

bool SameAnnotation(const MergeRecord& a, const MergeRecord& b) {
    return a.rating == b.rating && a.tagsText == b.tagsText && a.notes == b.notes;
}

// Whether ours keeps its value of a field, and takes theirs otherwise; a
// change on both sides to different values keeps ours and is a conflict.
template <typename Value, typename Describe>
bool KeepsOurs(const Value& base, const Value& ours, const Value& theirs, const std::string& key,
               const wxString& field, Describe describe, std::vector<MergeConflict>& conflicts) {
    if (ours == theirs || theirs == base) return true;
    if (ours == base) return false;
    conflicts.push_back({Wide(key), field, describe(ours), describe(theirs)});
    return true;
}

void MergeRecordInto(const std::string& key, const MergeRecord& base, MergeRecord& ours,
                     MergeRecord& theirs, std::vector<MergeConflict>& conflicts) {
    if (!KeepsOurs(
            base.rating, ours.rating, theirs.rating, key, "rating",
            [](int rating) { return wxString::Format("%d", rating); }, conflicts)) {
        ours.rating = theirs.rating;
    }
    if (ours.tagsText != theirs.tagsText && theirs.tagsText != base.tagsText) {
        ours.tagsText = ours.tagsText == base.tagsText ? std::move(theirs.tagsText)
                                                       : MergeTags(base, ours, theirs);
    }
    if (!KeepsOurs(base.notes, ours.notes, theirs.notes, key, "notes", NotesForMessage,
                   conflicts)) {
        ours.notes = std::move(theirs.notes);
    }
}

const MergeRecord* Find(const MergeRecords& records, const std::string& key) {
    const auto found = records.find(key);
    return found == records.end() ? nullptr : &found->second;
}

}  // namespace

bool ReadMergeRecords(const wxString& fileName, MergeRecords& records, RecordsReading& reading) {
    return ReadProjectFileRecords(
        fileName,
        [&records](const wxString& key, const wxString& tags, int rating, wxString& notes) {
            AssetRecord tagged;  // the tags text as the window keeps it
            SetTagsText(tagged, tags);
            // Files are written in key order: most keys go to the end of the map.
            const size_t before = records.size();
            MergeRecord& record = records.try_emplace(records.end(), key.utf8_string())->second;
            record.rating = rating;
            record.tagsText = tagged.tagsText.utf8_string();
            record.notes = notes.utf8_string();
            return records.size() == before;
        },
        &reading);
}

std::vector<MergeConflict> MergeProjects(const MergeRecords& base, MergeRecords& ours,
                                         MergeRecords& theirs) {
    static const MergeRecord EMPTY;
    std::vector<MergeConflict> conflicts;
    for (auto mine = ours.begin(); mine != ours.end();) {
        const MergeRecord* baseRecord = Find(base, mine->first);
        const auto other = theirs.find(mine->first);
        if (other == theirs.end()) {
            // Removed by them: gone, unless we changed it since.
            if (baseRecord != nullptr && SameAnnotation(mine->second, *baseRecord)) {
                mine = ours.erase(mine);
                continue;
            }
        } else {
            MergeRecordInto(mine->first, baseRecord != nullptr ? *baseRecord : EMPTY, mine->second,
                            other->second, conflicts);
            theirs.erase(other);
        }
        ++mine;
    }
    // What is left of theirs, we do not have: removed by us it is gone,
    // unless they changed it since.
    for (auto& [key, record] : theirs) {
        const MergeRecord* baseRecord = Find(base, key);
        if (baseRecord == nullptr || !SameAnnotation(record, *baseRecord)) {
            ours[key] = std::move(record);
        }
    }
    theirs.clear();
    return conflicts;
}

bool SaveMergeRecords(const wxString& fileName, const MergeRecords& records) {
    return WriteFileAtomically(fileName, [&records](const ByteSink& sink) {
        ProjectFileFormatter formatter(sink);
        for (const auto& [key, merged] : records) {
            AssetRecord record;
            record.rating = merged.rating;
            record.tagsText = Wide(merged.tagsText);
            record.notes = Wide(merged.notes);
            if (!formatter.Add(Wide(key), record)) return false;
        }
        return formatter.Finish();
    });
}
