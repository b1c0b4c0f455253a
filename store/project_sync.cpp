#include "store/project_sync.h"

#include <chrono>
#include <thread>

#include <wx/filefn.h>
#include <wx/log.h>

#include "store/project_file.h"
#include "store/side_file_lock.h"
#include "store/side_file_name.h"
#include "store/text_lines.h"

namespace {

// How long a save waits for a file whose last record is cut short.
constexpr auto CUT_SHORT_PATIENCE = std::chrono::milliseconds(2000);

// One step of a wait: the waiter's, or a plain pause without one.
bool WaitAStep(const LockWaiter& wait) {
    if (wait) return wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(LOCK_STEP_MS));
    return true;
}

}  // namespace

bool ProjectFileSync::Load(AnnotationStore& store, std::vector<wxString>* changed) {
    if (FileIsAbsent(m_fileName)) {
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
    store.RebaseEditsOnEmpty();
    for (const auto& [key, record] : onDisk) {
        if (store.TakeFromFile(key, record) && changed != nullptr) changed->push_back(key);
    }
    return true;
}

ProjectFileSync::SaveOutcome ProjectFileSync::Save(AnnotationStore& store, const LockWaiter& wait) {
    const AssetRecordMap& records = store.Records();
    SaveOutcome outcome;
    if (m_unreadable) {
        outcome.savedToRecoveryFile = SaveToRecoveryFile(records);
        return outcome;
    }
    // Held from the look at the stamp until the file is replaced, so another
    // window's save cannot fall in between and be overwritten unmerged.
    const SideFileLock lock(m_fileName, wait);
    if (lock.Busy()) {
        outcome.busy = true;
        wxLogWarning(
            "'%s' was not saved: another program holds its lock '%s' and did not let go. The "
            "edits of this window are kept in its journal and go into the file at the next "
            "save.",
            m_fileName, LockFileName(m_fileName));
        return outcome;
    }
    AssetRecordMap conflicts;
    if (StampOfFile(m_fileName) != m_seen && !FileIsAbsent(m_fileName) &&
        !MergeFromFile(store, outcome, conflicts, wait)) {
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
    store.AllSaved();
    if (!conflicts.empty()) {
        wxLogWarning(
            "Another window or program saved '%s' since this window read it and changed %zu "
            "of the same records differently. This window's versions were saved; the other "
            "versions are in '%s'.",
            m_fileName, conflicts.size(), conflictName);
    }
    return outcome;
}

bool ProjectFileSync::MergeFromFile(AnnotationStore& store, SaveOutcome& outcome,
                                    AssetRecordMap& conflicts, const LockWaiter& wait) const {
    // A program that rewrites the file in place may be halfway through it:
    // its last record is then cut short, and its fields are no one's. The
    // save waits for the writer to finish, as long as the user lets it.
    AssetRecordMap onDisk;
    const auto giveUp = std::chrono::steady_clock::now() + CUT_SHORT_PATIENCE;
    while (true) {
        RecordsReading reading;
        onDisk.clear();
        if (!ReadProjectFile(m_fileName, onDisk, nullptr, &reading)) return false;
        if (!reading.lastRecordCutShort) break;
        const bool waited = std::chrono::steady_clock::now() < giveUp && WaitAStep(wait);
        if (!waited) {
            wxLogWarning(
                "'%s' ends inside a record: another program was still writing it, and its "
                "records are not taken until it has finished.",
                m_fileName);
            return false;
        }
    }
    for (const auto& [key, theirs] : onDisk) {
        const AssetRecord& mine = store[key];
        const AssetRecord* base = store.EditBase(key);
        const bool changedHere = base != nullptr && !SameAnnotation(mine, *base);
        if (!changedHere) {
            if (store.TakeFromFile(key, theirs)) outcome.takenFromFile.push_back(key);
        } else if (!SameAnnotation(theirs, *base) && !SameAnnotation(theirs, mine)) {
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
