#include "preview_process/sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "descriptors/unique_fd.h"

namespace {

// Added by later versions of Landlock than the headers here may know.
constexpr __u64 ACCESS_FS_REFER = 1ULL << 13;
constexpr __u64 ACCESS_FS_TRUNCATE = 1ULL << 14;
constexpr __u64 ACCESS_FS_READ =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

std::string Reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

bool RestrictFiles(const std::vector<std::string>& readable, std::string& problem) {
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return true;  // no Landlock in this kernel: the filter still holds
    landlock_ruleset_attr ruleset{};
    ruleset.handled_access_fs = (1ULL << 13) - 1;  // every right of the first version
    if (abi >= 2) ruleset.handled_access_fs |= ACCESS_FS_REFER;
    if (abi >= 3) ruleset.handled_access_fs |= ACCESS_FS_TRUNCATE;
    UniqueFd rules(
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0)));
    if (!rules.Valid()) {
        problem = Reason("landlock_create_ruleset");
        return false;
    }
    for (const std::string& folder : readable) {
        UniqueFd beneath(open(folder.c_str(), O_PATH | O_CLOEXEC));
        if (!beneath.Valid()) continue;  // not on this system
        landlock_path_beneath_attr rule{};
        rule.allowed_access = ACCESS_FS_READ;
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
    return true;
}

bool FilterSystemCalls(std::string& problem) {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        problem = "seccomp_init failed";
        return false;
    }
    const uint32_t refuse = SCMP_ACT_ERRNO(EPERM);
    bool added = true;
    auto deny = [&](int call) { added = added && seccomp_rule_add(filter, refuse, call, 0) == 0; };
    for (int call : {SCMP_SYS(socket),      SCMP_SYS(connect),   SCMP_SYS(bind),
                     SCMP_SYS(listen),      SCMP_SYS(accept),    SCMP_SYS(accept4),
                     SCMP_SYS(execve),      SCMP_SYS(execveat),  SCMP_SYS(fork),
                     SCMP_SYS(vfork),       SCMP_SYS(ptrace),    SCMP_SYS(process_vm_writev),
                     SCMP_SYS(creat),       SCMP_SYS(truncate),  SCMP_SYS(rename),
                     SCMP_SYS(renameat),    SCMP_SYS(renameat2), SCMP_SYS(unlink),
                     SCMP_SYS(unlinkat),    SCMP_SYS(mkdir),     SCMP_SYS(mkdirat),
                     SCMP_SYS(rmdir),       SCMP_SYS(link),      SCMP_SYS(linkat),
                     SCMP_SYS(symlink),     SCMP_SYS(symlinkat), SCMP_SYS(mknod),
                     SCMP_SYS(mknodat),     SCMP_SYS(chmod),     SCMP_SYS(fchmodat),
                     SCMP_SYS(chown),       SCMP_SYS(lchown),    SCMP_SYS(fchownat),
                     SCMP_SYS(setxattr),    SCMP_SYS(lsetxattr), SCMP_SYS(removexattr),
                     SCMP_SYS(lremovexattr)}) {
        deny(call);
    }
    // A connected pair of local sockets reaches nothing outside the process;
    // GStreamer wakes its threads with one.
    added = added && seccomp_rule_add(filter, refuse, SCMP_SYS(socketpair), 1,
                                      SCMP_A0(SCMP_CMP_NE, AF_UNIX, 0)) == 0;
    // Threads are new tasks too; only a new process is refused. clone3's
    // flags sit in memory a filter cannot read, so the C library is told it
    // is missing and falls back to clone.
    added = added && seccomp_rule_add(filter, refuse, SCMP_SYS(clone), 1,
                                      SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) == 0;
    added = added && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    added = added && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0) == 0;
    // Opening for writing, creating or truncating; reading stays open.
    for (const scmp_datum_t flag : {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC}) {
        added = added &&
                seccomp_rule_add(filter, refuse, SCMP_SYS(open), 1,
                                 SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)) == 0 &&
                seccomp_rule_add(filter, refuse, SCMP_SYS(openat), 1,
                                 SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)) == 0;
    }
    const bool loaded = added && seccomp_load(filter) == 0;
    seccomp_release(filter);
    if (!loaded) problem = "the system-call filter could not be set";
    return loaded;
}

}  // namespace

bool EnterSandbox(const std::vector<std::string>& readable, std::string& problem) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        problem = Reason("no_new_privs");
        return false;
    }
    return RestrictFiles(readable, problem) && FilterSystemCalls(problem);
}

std::vector<std::string> SystemReadableFolders() {
    // Libraries and the loader's cache, fonts and their configuration and
    // cache, and what the process reads of itself.
    return {"/usr",
            "/lib",
            "/lib32",
            "/lib64",
            "/etc/ld.so.cache",
            "/etc/fonts",
            "/var/cache/fontconfig",
            "/proc/self",
            "/sys/devices/system/cpu"};
}
