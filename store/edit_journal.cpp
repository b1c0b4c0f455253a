#include "store/edit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>

#include <wx/log.h>

#include "store/atomic_file.h"
#include "store/project_file.h"
#include "store/text_lines.h"

namespace {

const char kJournalInfix[] = ".journal-";

// The bytes up to the end of the last whole record: a run that was killed
// while it wrote may leave a record cut short, which must not replace a
// whole one.
std::string WholeRecords(const std::string& bytes) {
    size_t lineEnds = 0;
    size_t end = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        if (++lineEnds % kProjectFileLinesPerRecord == 0) end = i + 1;
    }
    return bytes.substr(0, end);
}

struct LeftBehind {
    std::string name;
    timespec modified;
    std::string bytes;
};

}  // namespace

EditJournal::EditJournal(const wxString& projectFileName)
    : m_prefix(std::string(projectFileName.fn_str()) + kJournalInfix) {}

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
    if (!m_holdsUnsaved) unlink(m_name.c_str());
    close(m_fd);
}

void EditJournal::Record(const wxString& key, const AssetRecord& record) {
    m_held.insert(key);
    TextWriter writer;
    AppendProjectFileRecord(writer, key, record);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending[key.utf8_string()] = std::move(writer.Bytes());
        ++m_recorded;
        if (!m_writer.joinable()) m_writer = std::thread(&EditJournal::Run, this);
    }
    m_wake.notify_all();
}

void EditJournal::Clear() {
    m_held.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_writer.joinable()) return;  // nothing was ever recorded
        m_pending.clear();
        m_clearPending = true;
        ++m_recorded;
    }
    m_wake.notify_all();
}

bool EditJournal::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_writer.joinable()) return true;
    const unsigned long target = m_recorded;
    m_flushNow = true;
    m_wake.notify_all();
    m_done.wait(lock, [this, target] { return m_writtenUpTo >= target; });
    return !m_lastWriteFailed;
}

void EditJournal::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_clearPending || !m_pending.empty(); });
        if (!m_stop && !m_flushNow && !m_clearPending) {
            // Typing goes on: the keystrokes of a second make one write.
            m_wake.wait_for(lock, std::chrono::milliseconds(kWriteDelayMs),
                            [this] { return m_stop || m_flushNow || m_clearPending; });
        }
        const bool clear = m_clearPending;
        m_clearPending = false;
        m_flushNow = false;
        std::map<std::string, std::string> batch;
        batch.swap(m_pending);
        const unsigned long upTo = m_recorded;
        lock.unlock();

        if (clear) Empty();
        bool written = true;
        if (!batch.empty()) {
            std::string bytes;
            for (const auto& [key, record] : batch) bytes += record;
            written = Write(bytes);
        }

        lock.lock();
        m_writtenUpTo = upTo;
        m_lastWriteFailed = !written;
        m_done.notify_all();
        if (m_stop && m_pending.empty() && !m_clearPending) return;
    }
}

bool EditJournal::Open() {
    if (m_fd >= 0) return true;
    m_fd = CreateUniqueFile(m_prefix, m_name, O_APPEND);
    if (m_fd < 0) return false;
    // The lock tells the next start that this journal belongs to a running program.
    flock(m_fd, LOCK_EX);
    return true;
}

bool EditJournal::Write(const std::string& bytes) {
    if (!Open()) {
        ReportFailure();
        return false;
    }
    m_holdsUnsaved = true;
    if (!WriteAll(m_fd, bytes) || fdatasync(m_fd) != 0) {
        ReportFailure();
        return false;
    }
    return true;
}

void EditJournal::Empty() {
    if (m_fd < 0) return;
    if (ftruncate(m_fd, 0) == 0 && fdatasync(m_fd) == 0) m_holdsUnsaved = false;
}

void EditJournal::ReportFailure() {
    if (m_failureReported) return;
    m_failureReported = true;
    // From this thread the log takes the message to the window's thread.
    wxLogSysError(
        "can't write the journal '%s': edits reach the disk only when the project file is saved",
        wxString(m_name.empty() ? m_prefix + "XXXXXX" : m_name));
}

void EditJournal::ReadLeftBehind(const wxString& projectFileName, AssetRecordMap& records,
                                 std::vector<std::string>& files) {
    std::vector<LeftBehind> found;
    ForEachAbandonedFile(std::string(projectFileName.fn_str()) + kJournalInfix,
                         [&found](int fd, const std::string& path, const struct stat& info) {
                             LeftBehind journal{path, info.st_mtim, std::string()};
                             if (ReadDescriptorBytes(fd, journal.bytes)) {
                                 found.push_back(std::move(journal));
                             }
                         });
    std::sort(found.begin(), found.end(), [](const LeftBehind& a, const LeftBehind& b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec < b.modified.tv_sec
                                                      : a.modified.tv_nsec < b.modified.tv_nsec;
    });
    for (const LeftBehind& journal : found) {
        size_t line = 0;
        if (!MergeProjectFileBytes(WholeRecords(journal.bytes), records, &line)) {
            wxLogWarning(
                "The journal '%s' of a run that ended without saving does not read as records "
                "from line %zu on, so it was left as it is.",
                wxString(journal.name), line);
            continue;
        }
        files.push_back(journal.name);
    }
}

void EditJournal::RemoveLeftBehind(const std::vector<std::string>& files) {
    for (const std::string& name : files) unlink(name.c_str());
}
