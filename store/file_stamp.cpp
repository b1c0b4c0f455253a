/*
 * Takes stamps from stat or fstat and compares them field by field, with both times to the
 * nanosecond; a failed call yields the default stamp.
 */
#include "store/file_stamp.h"

namespace {
bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    if (exists != other.exists) return false;
    // Two stamps of absent files are equal whatever their other fields hold; two of existing files
    // must agree in all five.
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       SameTime(modified, other.modified) && SameTime(changed, other.changed));
}

FileStamp StampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

FileStamp StampOfOpenFile(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0) return FileStamp();
    return StampOf(info);
}

FileStamp StampOfFile(const wxString& fileName) {
    struct stat info;
    if (stat(fileName.fn_str(), &info) != 0) return FileStamp();
    return StampOf(info);
}
