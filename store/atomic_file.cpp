#include "store/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <random>

#include <wx/log.h>

namespace {

// The file that really gets replaced: the target of a symbolic link (followed
// through any chain of links), otherwise the name itself.
std::string ResolveTarget(const std::string& name) {
    std::string current = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char buffer[PATH_MAX];
        ssize_t length = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (length < 0) return current;
        std::string target(buffer, static_cast<size_t>(length));
        if (target.empty() || target[0] != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return current;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Temporary files are the target's name plus this and six random characters.
// A writer holds a lock on its temporary file until the rename is done, so a
// file of that name that nobody holds a lock on was left by a killed writer.
const char TEMPORARY_INFIX[] = ".saving-";
constexpr size_t RANDOM_LENGTH = 6;

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomCharacters(size_t count) {
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof ALPHABET - 2);
    std::string characters;
    for (size_t i = 0; i < count; ++i) characters += ALPHABET[pick(random)];
    return characters;
}

// Creates and locks a new temporary file for `target`; -1 when it cannot.
int CreateTemporaryFile(const std::string& target, std::string& tempName) {
    for (;;) {
        const int fd = CreateUniqueFile(target + TEMPORARY_INFIX, tempName);
        if (fd < 0) return -1;
        // Where the file system has no locks the file stays unlocked, and no
        // cleaner can take it for a stale one (a cleaner needs the lock too).
        flock(fd, LOCK_EX);
        // A cleaner may have taken the new file for a stale one in the moment
        // before the lock; then it is gone and another one is made.
        if (IsFileNamed(fd, tempName)) return fd;
        close(fd);
    }
}

// Removes the temporary files of `target` that a killed writer left behind.
void RemoveStaleTemporaryFiles(const std::string& target) {
    ForEachAbandonedFile(target + TEMPORARY_INFIX,
                         [](int fd, const std::string& path, const struct stat&) {
                             if (IsFileNamed(fd, path)) unlink(path.c_str());
                         });
}

// A file that is replaced keeps its mode; a new one keeps the mode it was
// created with.
bool TakeModeOfTarget(int fd, const std::string& target) {
    struct stat info;
    if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    return fchmod(fd, info.st_mode & 07777) == 0;
}

}  // namespace

bool IsFileNamed(int fd, const std::string& name) {
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && stat(name.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void ForEachAbandonedFile(const std::string& prefix, const AbandonedFileVisitor& visit) {
    const std::string folder = FolderOf(prefix);
    const std::string namePrefix = BaseNameOf(prefix);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != namePrefix.size() + RANDOM_LENGTH ||
            name.compare(0, namePrefix.size(), namePrefix) != 0) {
            continue;
        }
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            visit(fd, path, info);
        }
        close(fd);
    }
    closedir(dir);
}

int CreateUniqueFile(const std::string& prefix, std::string& name, int extraFlags) {
    for (;;) {
        name = prefix + RandomCharacters(RANDOM_LENGTH);
        const int fd =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | extraFlags, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

bool WriteFileAtomically(const wxString& fileName, const std::string& bytes, FileStamp* written) {
    return WriteFileAtomically(
        fileName, [&bytes](const ByteSink& sink) { return sink(bytes); }, written);
}

bool WriteFileAtomically(const wxString& fileName,
                         const std::function<bool(const ByteSink&)>& produce, FileStamp* written) {
    const std::string target = ResolveTarget(std::string(fileName.fn_str()));
    const std::string folder = FolderOf(target);
    std::string tempName;
    const int fd = CreateTemporaryFile(target, tempName);
    if (fd < 0) {
        if (target != std::string(fileName.fn_str())) {
            // A link whose target's folder has gone: the folder is what is missing.
            wxLogSysError("can't save '%s': it is a link to '%s', and no file can be made there",
                          fileName, wxString(target));
        } else {
            wxLogSysError("can't create temporary file for '%s'", fileName);
        }
        return false;
    }
    // A second descriptor keeps the lock after the written one is closed,
    // and tells what was written once the name may already mean another file.
    const int lockFd = dup(fd);
    bool ok = lockFd >= 0 && TakeModeOfTarget(fd, target) &&
              produce([fd](const std::string& piece) { return WriteAll(fd, piece); }) &&
              fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && rename(tempName.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) unlink(tempName.c_str());
    if (ok && written != nullptr) *written = StampOfOpenFile(lockFd);
    if (lockFd >= 0) close(lockFd);
    if (!ok) {
        errno = savedErrno;
        wxLogSysError("can't write file '%s'", fileName);
        return false;
    }
    // The rename itself only lasts once the folder entry is on disk.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    RemoveStaleTemporaryFiles(target);
    return true;
}
