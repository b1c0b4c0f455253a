/*
 * Holds an exclusive flock on a side file for as long as the object lives, so that the writers of
 * one file take turns. The constructor opens or creates the side file, checks that it is regular,
 * then tries the lock step by step until it is granted, the waiter gives up or the patience runs
 * out. It ends holding a descriptor, marked busy, or with neither after a warning.
 */
#include "store/side_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <set>

#include <wx/filename.h>
#include <wx/log.h>

#include "descriptors/regular_file.h"

namespace {

void WarnOncePerRun(const wxString& fileName, const wxString& lockName, const wxString& reason) {
    static std::set<wxString> warned;
    wxFileName absolute(lockName);
    absolute.MakeAbsolute();
    // Keyed by the absolute path, so a relative and an absolute spelling of one side file share
    // one warning.
    if (!warned.insert(absolute.GetFullPath()).second) return;
    wxLogWarning(
        "'%s' cannot be locked for saving, because '%s' cannot be locked (%s). Saves go on "
        "without the lock, so a window or program that saves the file at the very same moment "
        "could undo this window's save.",
        fileName, lockName, reason);
}

bool SleepAStep() {
    const timespec step = {0, LOCK_STEP_MS * 1000L * 1000L};
    nanosleep(&step, nullptr);
    return true;
}

}  // namespace

wxString LockFileName(const wxString& fileName) {
    return fileName + ".lock";
}

SideFileLock::SideFileLock(const wxString& fileName, const LockWaiter& wait) {
    const wxString lockName = LockFileName(fileName);
    // Read-only: a lock needs no right to write, so a side file that another
    // user made is locked just as well. Non-blocking: a named pipe in its
    // place must not hold the save until somebody writes to it.
    m_fd = open(lockName.fn_str(), READ_WITHOUT_BLOCKING | O_CREAT, 0666);
    if (m_fd < 0) {
        WarnOncePerRun(fileName, lockName, wxSysErrorMsgStr(errno));
        return;
    }
    struct stat info;
    if (!IsRegularFile(m_fd, info)) {
        close(m_fd);
        m_fd = -1;
        WarnOncePerRun(fileName, lockName, "it is not a regular file");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
        // Saved at once, because close() below may overwrite errno.
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            close(m_fd);
            m_fd = -1;
            WarnOncePerRun(fileName, lockName, wxSysErrorMsgStr(error));
            return;
        }
        const bool patient =
            std::chrono::steady_clock::now() - start < std::chrono::milliseconds(LOCK_PATIENCE_MS);
        // Patience is tested first, so the waiter is not called again once the time is up. An
        // empty `wait` tests false and selects the sleep.
        if (!patient || !(wait ? wait() : SleepAStep())) {
            close(m_fd);
            m_fd = -1;
            m_busy = true;
            return;
        }
    }
}

SideFileLock::~SideFileLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
}
