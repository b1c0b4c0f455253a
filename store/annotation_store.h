#pragma once

#include <map>

#include <wx/string.h>

#include "store/asset_record.h"

// Every asset's record by its assetPath key, for the whole run. The rules
// that the list's rows and the merge with another writer's file rely on are
// kept here rather than by the callers: records are never removed, so an
// iterator to one stays valid for the whole run; and an annotation (rating,
// tags, notes) changes only through the calls below, which keep the record as
// it was when the project file was last read or written: the base that tells
// this run's edits from another writer's.
class AnnotationStore {
  public:
    using const_iterator = AssetRecordMap::const_iterator;

    const AssetRecordMap& Records() const { return m_records; }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    const_iterator find(const wxString& key) const { return m_records.find(key); }
    size_t count(const wxString& key) const { return m_records.count(key); }
    size_t size() const { return m_records.size(); }

    // The record under `key`, made empty when there is none yet.
    const_iterator Entry(const wxString& key) { return m_records.try_emplace(key).first; }
    // The same, quicker when the record is `hint` or belongs just before it.
    const_iterator Entry(const wxString& key, const_iterator hint) {
        return m_records.try_emplace(hint, key);
    }
    const AssetRecord& operator[](const wxString& key) { return Entry(key)->second; }

    // The extensions the scans found for the record's asset: the scan's to
    // fill, and no annotation.
    ExtensionMap& ExtensionsOf(const_iterator entry);

    // The user's edits.
    void SetRating(const wxString& key, int rating);
    void SetTagsText(const wxString& key, const wxString& text);
    void SetNotes(const wxString& key, const wxString& notes);
    // Replaces `removed` characters of the notes at `at` with `inserted`
    // (clamped to the notes): an edit costs what it changes.
    void EditNotes(const wxString& key, size_t at, size_t removed, const wxString& inserted);
    // Rating, tags and notes of `from` at once, as the user's edit.
    void SetAnnotation(const wxString& key, const AssetRecord& from);

    // For the project file's reader and writer:
    // the record under `key` as the file last had it, when this run has
    // edited it since; null otherwise.
    const AssetRecord* EditBase(const wxString& key) const;
    // The file's version of a record replaces this run's: no edit any more.
    // True when a record that was there before got another annotation (a
    // record made here has no row yet, so nobody needs to hear of it).
    bool TakeFromFile(const wxString& key, const AssetRecord& fileVersion);
    // The file has just been read: records edited here that it lacks stay
    // edits, measured against the file's "nothing".
    void RebaseEditsOnEmpty();
    // The file has just been written with every record: no record is an edit.
    void AllSaved() { m_bases.clear(); }

  private:
    AssetRecord& Editable(const wxString& key);

    AssetRecordMap m_records;
    std::map<wxString, AssetRecord> m_bases;
};

extern AnnotationStore assetRecords;
