#include "store/project_sync.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "store/project_file.h"
#include "store/side_file_lock.h"
#include "store/side_file_name.h"

namespace {

void CopyAnnotation(const AssetRecord& from, AssetRecord& to) {
    to.rating = from.rating;
    to.tagsText = from.tagsText;
    to.tags = from.tags;
    to.notes = from.notes;
}

// True when the two records hold the same rating, tags text and notes.
bool SameAnnotation(const AssetRecord& a, const AssetRecord& b) {
    return a.rating == b.rating && a.tagsText == b.tagsText && a.notes == b.notes;
}

}  // namespace

bool ProjectFileSync::Load(AssetRecordMap& records, AssetRecordMap* replaced) {
    if (!wxFileExists(m_fileName)) {
        m_seen = StampOfFile(m_fileName);
        m_unreadable = false;
        return true;
    }
    AssetRecordMap onDisk;
    FileStamp stamp;
    if (!ReadProjectFile(m_fileName, onDisk, &stamp)) {
        m_unreadable = true;
        return false;
    }
    m_seen = stamp;
    m_unreadable = false;
    // The loaded records now match the file; records edited here that the
    // file lacks stay edited, measured against the file's "nothing".
    for (auto& [key, base] : m_editedBases) base = AssetRecord();
    for (const auto& [key, record] : onDisk) {
        AssetRecord& current = records[key];
        if (replaced != nullptr && !SameAnnotation(current, record)) {
            CopyAnnotation(current, (*replaced)[key]);
        }
        CopyAnnotation(record, current);
        m_editedBases.erase(key);
    }
    return true;
}

AssetRecord& ProjectFileSync::Edit(AssetRecordMap& records, const wxString& key) {
    AssetRecord& record = records[key];
    if (m_editedBases.count(key) == 0) {
        AssetRecord& base = m_editedBases[key];
        CopyAnnotation(record, base);
    }
    return record;
}

ProjectFileSync::SaveOutcome ProjectFileSync::Save(AssetRecordMap& records) {
    SaveOutcome outcome;
    if (m_unreadable) {
        outcome.savedToRecoveryFile = SaveToRecoveryFile(records);
        return outcome;
    }
    // Held from the look at the stamp until the file is replaced, so another
    // window's save cannot fall in between and be overwritten unmerged.
    const SideFileLock lock(m_fileName);
    AssetRecordMap conflicts;
    if (StampOfFile(m_fileName) != m_seen && wxFileExists(m_fileName) &&
        !MergeFromFile(records, outcome, conflicts)) {
        outcome.savedToRecoveryFile = SaveToRecoveryFile(records);
        return outcome;
    }
    // The other writer's versions are on disk before the file loses them.
    wxString conflictName;
    if (!conflicts.empty()) {
        conflictName = FreeSideFileName(m_fileName, ".conflict-");
        if (!SaveProjectFile(conflictName, conflicts)) return outcome;
    }
    FileStamp written;
    if (!SaveProjectFile(m_fileName, records, &written)) {
        if (!conflictName.empty()) wxRemoveFile(conflictName);  // the file still has them
        return outcome;
    }
    outcome.saved = true;
    m_seen = written;
    m_editedBases.clear();
    if (!conflicts.empty()) {
        wxLogWarning(
            "Another window or program saved '%s' since this window read it and changed %zu "
            "of the same records differently. This window's versions were saved; the other "
            "versions are in '%s'.",
            m_fileName, conflicts.size(), conflictName);
    }
    return outcome;
}

bool ProjectFileSync::MergeFromFile(AssetRecordMap& records, SaveOutcome& outcome,
                                    AssetRecordMap& conflicts) const {
    AssetRecordMap onDisk;
    if (!ReadProjectFile(m_fileName, onDisk)) return false;
    for (const auto& [key, theirs] : onDisk) {
        AssetRecord& mine = records[key];
        const auto base = m_editedBases.find(key);
        const bool changedHere = base != m_editedBases.end() && !SameAnnotation(mine, base->second);
        if (!changedHere) {
            if (!SameAnnotation(mine, theirs)) {
                CopyAnnotation(theirs, mine);
                outcome.takenFromFile.push_back(key);
            }
        } else if (!SameAnnotation(theirs, base->second) && !SameAnnotation(theirs, mine)) {
            conflicts[key] = theirs;
        }
    }
    return true;
}

bool ProjectFileSync::SaveToRecoveryFile(const AssetRecordMap& records) {
    if (m_recoveryName.empty()) m_recoveryName = FreeSideFileName(m_fileName, ".recovered-");
    if (!SaveProjectFile(m_recoveryName, records)) return false;
    wxLogWarning(
        "'%s' could not be read, so it was left as it is. The annotations of this window were "
        "saved to '%s' instead.",
        m_fileName, m_recoveryName);
    return true;
}
