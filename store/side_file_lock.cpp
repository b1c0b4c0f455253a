#include "store/side_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

#include <wx/log.h>

namespace {

void WarnOncePerRun(const wxString& fileName, const wxString& lockName, int error) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    wxLogWarning(
        "'%s' cannot be locked for saving, because '%s' cannot be locked (%s). Saves go on "
        "without the lock, so a window or program that saves the file at the very same moment "
        "could undo this window's save.",
        fileName, lockName, wxSysErrorMsgStr(error));
}

}  // namespace

SideFileLock::SideFileLock(const wxString& fileName) {
    const wxString lockName = fileName + ".lock";
    // Read-only: a lock needs no right to write, so a side file that another
    // user made is locked just as well.
    m_fd = open(lockName.fn_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        int result;
        do {
            result = flock(m_fd, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result == 0) return;
        const int error = errno;
        close(m_fd);
        m_fd = -1;
        errno = error;
    }
    WarnOncePerRun(fileName, lockName, errno);
}

SideFileLock::~SideFileLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
}
