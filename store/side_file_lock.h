#pragma once

#include <functional>

#include <wx/string.h>

// Called while another program holds the lock: it waits a little (at most
// LOCK_STEP_MS), keeping whatever must stay responsive going, and returns
// false to give up (the user cancelled).
using LockWaiter = std::function<bool()>;
constexpr int LOCK_STEP_MS = 50;
// How long a save waits for another program's lock before it gives up.
constexpr int LOCK_PATIENCE_MS = 5000;

// The exclusive lock that the writers of one file share, held on the side file
// "<file>.lock" beside it. A save replaces the file itself, so a lock on it
// would be lost with the old inode; the side file is never replaced or
// removed, so every writer of this program locks the same one.
class SideFileLock {
  public:
    // Takes the lock, never blocking: while another program holds it, `wait`
    // is called between tries (by default it sleeps), for LOCK_PATIENCE_MS at
    // most. Where it cannot be had at all (the side file cannot be
    // made or is no regular file, or the file system refuses locks) the object
    // holds nothing, and the first such case of the run for each side file is
    // logged as a warning.
    explicit SideFileLock(const wxString& fileName, const LockWaiter& wait = LockWaiter());
    ~SideFileLock();
    SideFileLock(const SideFileLock&) = delete;
    SideFileLock& operator=(const SideFileLock&) = delete;

    // True when another program held the lock until the waiter gave up.
    bool Busy() const { return m_busy; }

  private:
    int m_fd = -1;
    bool m_busy = false;
};

// The side file's name for `fileName`.
wxString LockFileName(const wxString& fileName);
