/*
 * Writes edits that are not yet in the project file to a journal beside it, so that a later run
 * can restore them. Record, Clear and SetBase only change state under m_mutex; a single writer
 * thread takes that state in batches and does the file work with the mutex released. The journal
 * stays locked while its run lives, and an unlocked one is therefore taken as left behind.
 * ReadLeftBehind collects such journals, and RemoveLeftBehind then deletes them or sets them
 * aside.
 */
#include "store/edit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include <wx/log.h>

#include "descriptors/read_all.h"
#include "store/atomic_file.h"
#include "store/project_file.h"
#include "store/side_file_name.h"
#include "store/text_lines.h"

namespace {

const char JOURNAL_INFIX[] = ".journal-";
// Damaged journals are kept for a look at what did not read, the newest few.
const char DAMAGED_JOURNAL_INFIX[] = ".damaged-journal-";
constexpr size_t KEPT_DAMAGED_JOURNALS = 5;

bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

EditJournal::EditJournal(const wxString& projectFileName)
    : m_prefix(std::string(projectFileName.fn_str()) + JOURNAL_INFIX) {}

// Stops the writer, which still tries to write what is pending, and waits for it. After the join
// the file fields can be read here without the mutex.
EditJournal::~EditJournal() {
    if (m_writer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_writer.join();
    }
    if (m_fd < 0) return;
    // A journal with unsaved edits keeps its name for the next run to find; closing it releases
    // the lock.
    if (!m_holdsUnsaved) unlink(m_name.c_str());
    close(m_fd);
}

void EditJournal::Record(const wxString& key, const AssetRecord& record) {
    m_held.insert(key);
    // Copied here, formatted by the writer: a keystroke in a long note costs
    // the window one copy of it.
    AssetRecord annotation;
    CopyAnnotation(record, annotation);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces an older version still waiting, so a batch holds one record for each key.
        m_pending[key] = std::move(annotation);
        ++m_recorded;
        // The thread starts with the first edit; a run that records nothing has neither thread nor
        // journal file.
        if (!m_writer.joinable()) m_writer = std::thread(&EditJournal::Run, this);
    }
    m_wake.notify_all();
}

void EditJournal::Clear() {
    m_held.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_writer.joinable()) return;  // nothing was ever recorded
        // Edits not yet written are dropped as well; the writer empties the file itself.
        m_pending.clear();
        m_clearPending = true;
        // Counts as a recorded step, so a Flush after this also waits for the emptying.
        ++m_recorded;
    }
    m_wake.notify_all();
}

void EditJournal::SetBase(const FileStamp& base) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_base = base;
    // The writer isn't woken: the new base goes out ahead of the next batch of records.
    ++m_baseVersion;
}

// Waits until the writer has tried everything recorded before the call, and tells whether its last
// write succeeded. Edits recorded during the wait don't prolong it.
bool EditJournal::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_writer.joinable()) return true;
    const unsigned long target = m_recorded;
    m_flushNow = true;
    m_wake.notify_all();
    m_done.wait(lock, [this, target] { return m_writtenUpTo >= target; });
    return !m_lastWriteFailed;
}

// Each round takes the shared state under the mutex, works on the file without it, then takes it
// again to publish the result. m_fd, m_name and the sizes belong to this thread while it runs, so
// they need no lock.
void EditJournal::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_clearPending || !m_pending.empty(); });
        if (!m_stop && !m_flushNow && !m_clearPending) {
            // Typing goes on, or a failed write waits to be tried again: the
            // keystrokes of a second make one write.
            m_wake.wait_for(lock, std::chrono::milliseconds(WRITE_DELAY_MS),
                            [this] { return m_stop || m_flushNow || m_clearPending; });
        }
        // Taken in one locked step, so batch, base and count describe the same moment. Whatever is
        // recorded from here on belongs to the next round.
        const bool clear = m_clearPending;
        m_clearPending = false;
        m_flushNow = false;
        std::map<wxString, AssetRecord> batch;
        batch.swap(m_pending);
        const FileStamp base = m_base;
        const unsigned long baseVersion = m_baseVersion;
        const unsigned long upTo = m_recorded;
        lock.unlock();

        // Emptying comes before writing: Clear dropped the older edits from m_pending, so the
        // batch holds only edits made after it, and these must survive.
        if (clear) Empty();
        bool written = true;
        if (!batch.empty()) {
            std::string frames;
            // A new or emptied file has to start with the magic and a base frame; otherwise a base
            // frame is added only when SetBase was called since the last successful write.
            if (m_fd < 0 || m_wholeSize == 0) {
                frames = JournalMagic() + JournalBaseFrame(base);
            } else if (baseVersion != m_writtenBaseVersion) {
                frames = JournalBaseFrame(base);
            }
            TextWriter records;
            for (const auto& [key, record] : batch) AppendProjectFileRecord(records, key, record);
            frames += JournalRecordFrame(records.Bytes());
            written = Write(frames);
            // Left unchanged after a failure, so the retry puts the base frame in again.
            if (written) m_writtenBaseVersion = baseVersion;
        }

        lock.lock();
        // What could not be written waits for the next write, unless the
        // user changed the record again meanwhile.
        if (!written && !m_lockRefused) {
            // try_emplace leaves a newer version of the same key in place. After a refused lock
            // the batch is dropped instead, since no later write can succeed.
            for (auto& [key, record] : batch) m_pending.try_emplace(key, std::move(record));
        }
        // Moves on after a failure too, or Flush would wait for ever; the flag below carries the
        // outcome.
        m_writtenUpTo = upTo;
        m_lastWriteFailed = !written;
        m_done.notify_all();
        // A stop still lets a pending clear or newly recorded edits have their round, but a failed
        // write ends the thread rather than being retried without end.
        if (m_stop && !m_clearPending && (m_pending.empty() || !written)) return;
    }
}

// Makes and locks the journal at the first write. It loops until the locked descriptor is also the
// file that the name still means; a refused lock is final for this object.
bool EditJournal::Open() {
    if (m_fd >= 0) return true;
    if (m_lockRefused) return false;
    for (;;) {
        // With O_APPEND each write goes to the current end, so after a cut the next frames follow
        // the last whole one without a seek.
        m_fd = CreateUniqueFile(m_prefix, m_name, O_APPEND);
        if (m_fd < 0) {
            ReportFailure("can't create the journal '%s'");
            return false;
        }
        // Without the lock the journal is nobody's: the next start would take
        // it for one left behind.
        if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved because close and unlink may change errno, which is tested and logged below.
            const int error = errno;
            close(m_fd);
            m_fd = -1;
            // A program starting just now took the new file for one left
            // behind; it removes it, and this run makes another.
            if (error == EWOULDBLOCK || error == EINTR) continue;
            unlink(m_name.c_str());
            m_lockRefused = true;
            errno = error;
            ReportFailure("can't lock the journal '%s'");
            return false;
        }
        // The same starting program may have removed it before the lock.
        if (IsFileNamed(m_fd, m_name)) break;
        close(m_fd);
        m_fd = -1;
    }
    m_wholeSize = 0;
    m_cutNeeded = false;
    return true;
}

// Appends whole frames or none: m_wholeSize is the length up to the last complete write, and a
// failed write is cut back to it. If 300 bytes are whole and the next write stops at 340, the file
// returns to 300.
bool EditJournal::Write(const std::string& frames) {
    if (!Open()) return false;
    // An earlier cut failed; nothing may be appended until it succeeds.
    if (m_cutNeeded) {
        if (ftruncate(m_fd, m_wholeSize) != 0) {
            ReportFailure("can't write the journal '%s'");
            return false;
        }
        m_cutNeeded = false;
    }
    if (!WriteAll(m_fd, frames) || fdatasync(m_fd) != 0) {
        const int error = errno;
        // Part of the frames may be in the file: later frames must not follow them.
        m_cutNeeded = ftruncate(m_fd, m_wholeSize) != 0;
        errno = error;
        ReportFailure("can't write the journal '%s'");
        return false;
    }
    // Advanced only once the data is on disk.
    m_wholeSize += static_cast<off_t>(frames.size());
    m_holdsUnsaved = true;
    return true;
}

void EditJournal::Empty() {
    if (m_fd < 0) return;
    // If this fails the fields keep their values, so the journal still counts as holding edits and
    // is not deleted at the end.
    if (ftruncate(m_fd, 0) == 0 && fdatasync(m_fd) == 0) {
        m_holdsUnsaved = false;
        m_wholeSize = 0;
        m_cutNeeded = false;
    }
}

void EditJournal::ReportFailure(const char* what) {
    // Only the first failure is logged, as a failing write is retried again and again. The log
    // adds the text for errno, so callers restore it first.
    if (m_failureReported) return;
    m_failureReported = true;
    // From this thread the log takes the message to the window's thread.
    wxLogSysError(wxString(what) +
                      ": edits reach the disk only when the project file is saved, until the "
                      "journal can be written again",
                  wxString(m_name.empty() ? m_prefix + "XXXXXX" : m_name));
}

std::vector<EditJournal::LeftBehind> EditJournal::ReadLeftBehind(const wxString& projectFileName) {
    struct Found {
        std::string name;
        timespec modified;
        std::string bytes;
    };
    std::vector<Found> found;
    // The bytes are read while the visitor's lock is held, so a running program's journal is never
    // among them. One that can't be read is skipped.
    ForEachAbandonedFile(std::string(projectFileName.fn_str()) + JOURNAL_INFIX,
                         [&found](int fd, const std::string& path, const struct stat& info) {
                             Found journal{path, info.st_mtim, std::string()};
                             if (ReadAll(fd, journal.bytes)) {
                                 found.push_back(std::move(journal));
                             }
                         });
    // Oldest first, so a caller applying them in order ends with the latest edit of a record.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return Earlier(a.modified, b.modified); });
    std::vector<LeftBehind> journals;
    for (const Found& journal : found) {
        LeftBehind read{journal.name, JournalContents()};
        size_t line = 0;
        if (!ReadJournal(journal.bytes, read.contents, line)) {
            wxLogWarning(
                "The journal '%s' of a run that ended without saving does not read as records "
                "from line %zu on, so it was left as it is.",
                wxString(journal.name), line);
            // Not returned to the caller, so RemoveLeftBehind won't touch the file either.
            continue;
        }
        journals.push_back(std::move(read));
    }
    return journals;
}

void EditJournal::RemoveLeftBehind(const std::vector<LeftBehind>& journals,
                                   const wxString& projectFileName) {
    for (const LeftBehind& journal : journals) {
        // Zero means the journal read to its end, so nothing in it is worth keeping.
        if (journal.contents.damagedAt == 0) {
            unlink(journal.name.c_str());
            continue;
        }
        const wxString kept = FreeSideFileName(projectFileName, DAMAGED_JOURNAL_INFIX);
        const bool renamed = std::rename(journal.name.c_str(), kept.fn_str()) == 0;
        // Old damaged journals are thinned out only after a new one has joined them.
        if (renamed)
            KeepNewestSideFiles(projectFileName, DAMAGED_JOURNAL_INFIX, KEPT_DAMAGED_JOURNALS);
        wxLogWarning(
            "The journal '%s' of a run that ended without saving is damaged from byte %zu on "
            "(a write there was cut short). The edits recorded before that were restored; the "
            "journal %s.",
            wxString(journal.name), journal.contents.damagedAt,
            renamed ? "was kept as '" + kept + "'" : wxString("was left as it is"));
    }
}
