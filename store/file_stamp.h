#pragma once

#include <sys/stat.h>

#include <wx/string.h>

// Enough of a file's identity to tell that somebody replaced or changed it:
// any writer changes the inode (a replacing save) or the size and times.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    timespec changed = {};

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

FileStamp StampOf(const struct stat& info);

// The stamp of the file open as `fd`; `exists` false, which matches no file,
// when it cannot be had.
FileStamp StampOfOpenFile(int fd);

// The stamp of what `fileName` names now (a link followed); `exists` false
// when nothing is there.
FileStamp StampOfFile(const wxString& fileName);
