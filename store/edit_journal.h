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

// Puts every edit on disk within seconds, without making the window wait:
// each record the user changes is appended, in the project file's record
// format, to a journal file beside the project file, and flushed to disk by a
// thread of its own. A full save of the project file holds everything the
// journal held, so it empties the journal. Each run has a journal of its own
// and holds a lock on it while it runs; a journal nobody holds a lock on was
// left by a run that ended without saving (a crash, a power cut, a kill), and
// the next start reads it back.
class EditJournal {
  public:
    explicit EditJournal(const wxString& projectFileName);
    // Writes what is still pending; removes the journal when it holds nothing
    // the project file lacks.
    ~EditJournal();
    EditJournal(const EditJournal&) = delete;
    EditJournal& operator=(const EditJournal&) = delete;

    // The record under `key` as it is now; on disk within kWriteDelayMs plus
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

    // The journals beside `projectFileName` that no running program holds,
    // read into `records` in the order they were last written (the last
    // record of a key wins); their names go to `files`. A record cut short
    // by the end of its run is left out.
    static void ReadLeftBehind(const wxString& projectFileName, AssetRecordMap& records,
                               std::vector<std::string>& files);
    static void RemoveLeftBehind(const std::vector<std::string>& files);

    static constexpr int kWriteDelayMs = 1000;

  private:
    void Run();
    bool Open();
    bool Write(const std::string& bytes);
    void Empty();
    void ReportFailure();

    const std::string m_prefix;  // the journal's name up to its random part
    std::string m_name;
    std::set<wxString> m_held;  // the window's thread's own
    int m_fd = -1;
    bool m_failureReported = false;
    bool m_holdsUnsaved = false;  // the file holds records the project file may lack

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::map<std::string, std::string> m_pending;  // key -> the record's bytes
    bool m_clearPending = false;
    bool m_flushNow = false;
    bool m_stop = false;
    bool m_lastWriteFailed = false;
    unsigned long m_recorded = 0;     // calls of Record and Clear so far
    unsigned long m_writtenUpTo = 0;  // those the writer has dealt with
    std::thread m_writer;
};
