#pragma once

#include <wx/string.h>

// The exclusive lock that the writers of one file share, held on the side file
// "<file>.lock" beside it. A save replaces the file itself, so a lock on it
// would be lost with the old inode; the side file is never replaced or
// removed, so every writer of this program locks the same one.
class SideFileLock {
  public:
    // Waits until the lock is held. Where it cannot be had (the side file
    // cannot be made, or the file system refuses locks) the object holds
    // nothing, and the first such case of the run is logged as a warning.
    explicit SideFileLock(const wxString& fileName);
    ~SideFileLock();
    SideFileLock(const SideFileLock&) = delete;
    SideFileLock& operator=(const SideFileLock&) = delete;

  private:
    int m_fd = -1;
};
