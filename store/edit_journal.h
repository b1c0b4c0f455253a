#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "store/asset_record.h"
#include "store/file_stamp.h"
#include "store/journal_frames.h"

// Puts every edit on disk within seconds, without making the window wait:
// each record the user changes is appended, in the project file's record
// format and framed (see journal_frames.h), to a journal file beside the
// project file, and flushed to disk by a thread of its own. A full save of
// the project file holds everything the journal held, so it empties the
// journal. Each run has a journal of its own and holds a lock on it while it
// runs; a journal nobody holds a lock on was left by a run that ended without
// saving (a crash, a power cut, a kill), and the next start reads it back.
class EditJournal {
  public:
    explicit EditJournal(const wxString& projectFileName);
    // Writes what is still pending; removes the journal when it holds nothing
    // the project file lacks.
    ~EditJournal();
    EditJournal(const EditJournal&) = delete;
    EditJournal& operator=(const EditJournal&) = delete;

    // The record under `key` as it is now; on disk within WRITE_DELAY_MS plus
    // the time of one write. The last record of a key wins.
    void Record(const wxString& key, const AssetRecord& record);
    // Forgets every record recorded so far: a full save has just put them
    // into the project file, or the user chose to close without saving.
    void Clear();
    // Whether a record of `key` was recorded since the last Clear.
    bool Holds(const wxString& key) const { return m_held.count(key) != 0; }
    // Waits until everything recorded so far is on disk; false when it could
    // not be written.
    bool Flush();
    // The project file as the run last read or wrote it: the records recorded
    // from now on are edits of that version.
    void SetBase(const FileStamp& base);

    struct LeftBehind {
        std::string name;
        JournalContents contents;
    };
    // The journals beside `projectFileName` that no running program holds,
    // in the order they were last written. A damaged one is read up to the
    // damage, which is logged; one that does not read at all is logged and
    // left out.
    static std::vector<LeftBehind> ReadLeftBehind(const wxString& projectFileName);
    // Removes journals whose edits this run's journal holds now. A damaged
    // one is kept under another name, for whoever wants to look at what did
    // not read.
    static void RemoveLeftBehind(const std::vector<LeftBehind>& journals,
                                 const wxString& projectFileName);

    static constexpr int WRITE_DELAY_MS = 1000;

  private:
    void Run();
    bool Open();
    // Appends `frames`; on failure the file is cut back to its last whole frame.
    bool Write(const std::string& frames);
    void Empty();
    void ReportFailure(const char* what);

    const std::string m_prefix;  // the journal's name up to its random part
    std::string m_name;
    std::set<wxString> m_held;  // the window's thread's own
    int m_fd = -1;
    off_t m_wholeSize = 0;       // the file's bytes up to the end of its last whole frame
    bool m_cutNeeded = false;    // bytes of a failed write follow them still
    bool m_lockRefused = false;  // this file system takes no locks: no journal for this run
    bool m_failureReported = false;
    bool m_holdsUnsaved = false;  // the file holds records the project file may lack

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::map<wxString, AssetRecord> m_pending;  // key -> the record's annotation
    FileStamp m_base;
    unsigned long m_baseVersion = 0;         // calls of SetBase so far
    unsigned long m_writtenBaseVersion = 0;  // the writer's: the base the file names
    bool m_clearPending = false;
    bool m_flushNow = false;
    bool m_stop = false;
    bool m_lastWriteFailed = false;
    unsigned long m_recorded = 0;     // calls of Record and Clear so far
    unsigned long m_writtenUpTo = 0;  // those the writer has dealt with
    std::thread m_writer;
};
