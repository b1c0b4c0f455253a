/*
 * Keeps two maps in step: the records as they are now, and for each edited record a base copy from
 * before its first edit. The setters reach a record through Editable, which makes that copy;
 * taking the file's version drops it again. A key in m_bases is therefore what marks a record as
 * edited.
 */
#include "store/annotation_store.h"

#include <algorithm>

AnnotationStore assetRecords;

ExtensionMap& AnnotationStore::ExtensionsOf(const_iterator entry) {
    // Erasing the empty range turns the iterator into a mutable one.
    return m_records.erase(entry, entry)->second.extensions;
}

AssetRecord& AnnotationStore::Editable(const wxString& key) {
    AssetRecord& record = m_records[key];
    // Only the first edit copies the record; later ones must not overwrite the base with edited
    // values. A record just created gets an empty base.
    if (m_bases.count(key) == 0) CopyAnnotation(record, m_bases[key]);
    return record;
}

void AnnotationStore::SetRating(const wxString& key, int rating) {
    Editable(key).rating = rating;
}

void AnnotationStore::SetTagsText(const wxString& key, const wxString& text) {
    ::SetTagsText(Editable(key), text);
}

void AnnotationStore::SetNotes(const wxString& key, const wxString& notes) {
    Editable(key).notes = notes;
}

void AnnotationStore::EditNotes(const wxString& key, size_t at, size_t removed,
                                const wxString& inserted) {
    wxString& notes = Editable(key).notes;
    // With 10 characters of notes, at 8 and removed 5 replace only the last 2; a position past the
    // end appends.
    at = std::min(at, notes.length());
    notes.replace(at, std::min(removed, notes.length() - at), inserted);
}

void AnnotationStore::SetAnnotation(const wxString& key, const AssetRecord& from) {
    CopyAnnotation(from, Editable(key));
}

const AssetRecord* AnnotationStore::EditBase(const wxString& key) const {
    const auto found = m_bases.find(key);
    return found == m_bases.end() ? nullptr : &found->second;
}

bool AnnotationStore::TakeFromFile(const wxString& key, const AssetRecord& fileVersion) {
    const auto [entry, created] = m_records.try_emplace(key);
    // Dropped even when the annotations turn out equal, as the record then matches the file.
    m_bases.erase(key);
    if (SameAnnotation(entry->second, fileVersion)) return false;
    CopyAnnotation(fileVersion, entry->second);
    return !created;
}

void AnnotationStore::RebaseEditsOnEmpty() {
    // The keys stay, so the records still count as edited.
    for (auto& [key, base] : m_bases) base = AssetRecord();
}
