#include "store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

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

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

mode_t NewFileMode(const std::string& target) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomically(const wxString& fileName, const std::string& bytes) {
    const std::string target = ResolveTarget(std::string(fileName.fn_str()));
    const std::string folder = FolderOf(target);
    std::string tempName = target + ".XXXXXX";

    const int fd = mkstemp(&tempName[0]);
    if (fd < 0) {
        wxLogSysError("can't create temporary file for '%s'", fileName);
        return false;
    }
    bool ok = fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && rename(tempName.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(tempName.c_str());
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
    return true;
}
