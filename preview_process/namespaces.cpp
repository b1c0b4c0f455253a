#include "preview_process/namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "descriptors/unique_fd.h"
#include "descriptors/write_all.h"

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
    UniqueFd file(open(path, O_WRONLY | O_CLOEXEC));
    return file.Valid() && WriteAll(file.Get(), text.data(), text.size());
}

}  // namespace

NamespaceEntry EnterNamespaces(std::string& problem) {
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWIPC) != 0) {
        // Refused by the system's policy, or a kernel without them.
        return NamespaceEntry::NOT_ALLOWED;
    }
    // The same ids inside as out: files are read with the user's own rights.
    const std::string userMap = std::to_string(user) + " " + std::to_string(user) + " 1\n";
    const std::string groupMap = std::to_string(group) + " " + std::to_string(group) + " 1\n";
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", userMap) ||
        !WriteProcFile("/proc/self/gid_map", groupMap)) {
        problem = std::string("the namespace's ids: ") + std::strerror(errno);
        return NamespaceEntry::FAILED;
    }
    return NamespaceEntry::ENTERED;
}
