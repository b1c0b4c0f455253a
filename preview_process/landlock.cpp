#include "preview_process/landlock.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "descriptors/unique_fd.h"
#include "preview_shared/preview_protocol.h"

namespace {

// The ruleset's attributes as the newest kernels know them; older headers
// have only the first field. A kernel is given as much as its version reads.
struct RulesetAttributes {
    __u64 handledAccessFs;
    __u64 handledAccessNet;
    __u64 scoped;
};

// Rights each version adds, by the kernel's numbering.
constexpr __u64 FS_RIGHTS_OF_VERSION_1 = (1ULL << 13) - 1;
constexpr __u64 FS_REFER = 1ULL << 13;      // version 2
constexpr __u64 FS_TRUNCATE = 1ULL << 14;   // version 3
constexpr __u64 FS_IOCTL_DEV = 1ULL << 15;  // version 5
constexpr __u64 NET_BIND_TCP = 1ULL << 0;   // version 4
constexpr __u64 NET_CONNECT_TCP = 1ULL << 1;
constexpr __u64 SCOPE_ABSTRACT_UNIX_SOCKET = 1ULL << 0;  // version 6
constexpr __u64 SCOPE_SIGNAL = 1ULL << 1;

constexpr __u64 FS_READ =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

std::string Reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

}  // namespace

bool RestrictWithLandlock(const std::vector<std::string>& readable, std::uint32_t& confinement,
                          std::string& problem) {
    const long version =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (version < 1) return true;  // no Landlock in this kernel: the filter still holds
    RulesetAttributes attributes{};
    attributes.handledAccessFs = FS_RIGHTS_OF_VERSION_1;
    if (version >= 2) attributes.handledAccessFs |= FS_REFER;
    if (version >= 3) attributes.handledAccessFs |= FS_TRUNCATE;
    if (version >= 5) attributes.handledAccessFs |= FS_IOCTL_DEV;
    std::size_t size = sizeof attributes.handledAccessFs;
    // Handled and granted to no port: no TCP at all.
    if (version >= 4) {
        attributes.handledAccessNet = NET_BIND_TCP | NET_CONNECT_TCP;
        size = offsetof(RulesetAttributes, scoped);
    }
    if (version >= 6) {
        attributes.scoped = SCOPE_ABSTRACT_UNIX_SOCKET | SCOPE_SIGNAL;
        size = sizeof attributes;
    }
    UniqueFd rules(static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (!rules.Valid()) {
        problem = Reason("landlock_create_ruleset");
        return false;
    }
    for (const std::string& folder : readable) {
        UniqueFd beneath(open(folder.c_str(), O_PATH | O_CLOEXEC));
        if (!beneath.Valid()) continue;  // not on this system
        landlock_path_beneath_attr rule{};
        rule.allowed_access = FS_READ;
        rule.parent_fd = beneath.Get();
        if (syscall(SYS_landlock_add_rule, rules.Get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) !=
            0) {
            // A file rather than a folder takes no folder rights.
            rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE;
            if (syscall(SYS_landlock_add_rule, rules.Get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) !=
                0) {
                problem = Reason("landlock_add_rule");
                return false;
            }
        }
    }
    if (syscall(SYS_landlock_restrict_self, rules.Get(), 0) != 0) {
        problem = Reason("landlock_restrict_self");
        return false;
    }
    confinement |= CONFINED_FILES;
    if (version >= 4) confinement |= CONFINED_NETWORK;
    if (version >= 6) confinement |= CONFINED_SCOPES;
    return true;
}
