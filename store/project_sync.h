#pragma once

#include <map>
#include <vector>

#include <wx/string.h>

#include "store/annotation_store.h"
#include "store/file_stamp.h"
#include "store/side_file_lock.h"

// Loads and saves one project file for a run that may not be its only
// writer: another window, another person or a text editor may have saved it
// since this run read it. The run remembers which file it last read or wrote,
// and the store keeps, for every record edited since, the record as it was
// then; a save that finds another file than that merges record by record
// instead of overwriting what the other writer did.
class ProjectFileSync {
  public:
    explicit ProjectFileSync(const wxString& fileName) : m_fileName(fileName) {}

    struct SaveOutcome {
        bool saved = false;
        // The file could not be read, so this run's records went to a recovery file beside it.
        bool savedToRecoveryFile = false;
        // Another program held the lock until the wait gave up: nothing was written.
        bool busy = false;
        // Records that took another writer's version; the window shows them anew.
        std::vector<wxString> takenFromFile;
    };

    // Merges the file into `store`, as File > Load does. False, with the
    // reason logged, when the file exists and could not be read: then this run
    // never replaces it, and saves go to a recovery file beside it, until a
    // later load succeeds. A missing file loads nothing and is no error.
    // `changed`, when given, receives the keys of the records the load changed
    // (not those it added).
    bool Load(AnnotationStore& store, std::vector<wxString>* changed = nullptr);

    // Writes the store's records to the file, atomically. When someone else wrote it
    // since this run last read or wrote it, the file is read first: records
    // this run has not changed take the file's version (in the store too),
    // records only this run changed keep this run's version, records only the
    // file has are kept. Where both changed a record differently, this run's
    // version is saved and the file's goes to a conflict copy, with a warning.
    // A file whose last record is cut short (another program still writing
    // it) is read again after each step of `wait`, for up to 2 s; still cut
    // short, it is left as it is and this run's records go to a recovery file.
    // While another program holds the save lock, `wait` runs between tries
    // (see SideFileLock); when it gives up, nothing is written and a warning
    // says so.
    SaveOutcome Save(AnnotationStore& store, const LockWaiter& wait = LockWaiter());

    // The file as this run last read or wrote it.
    const FileStamp& Seen() const { return m_seen; }

  private:
    bool MergeFromFile(AnnotationStore& store, SaveOutcome& outcome, AssetRecordMap& conflicts,
                       const LockWaiter& wait) const;
    bool SaveToRecoveryFile(const AssetRecordMap& records);

    wxString m_fileName;
    FileStamp m_seen;  // the file as this run last read or wrote it
    bool m_unreadable = false;
    wxString m_recoveryName;  // chosen once per run
};
