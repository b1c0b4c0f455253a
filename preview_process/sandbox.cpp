/*
 * Shuts the process in step by step and can later check that its threads are still covered.
 * ConfineThisProcess runs its steps in a fixed order, from the thread check through namespaces,
 * resource limits and no_new_privs to Landlock and the system-call filter, and stops at the first
 * failure with the reason in `problem`. EveryThreadConfined asks the kernel instead of relying on
 * that result, reading each thread's status under /proc.
 */
#include "preview_process/sandbox.h"

#include <dirent.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "preview_process/landlock.h"
#include "preview_process/namespaces.h"
#include "preview_process/process_limits.h"
#include "preview_process/system_call_filter.h"
#include "preview_shared/preview_protocol.h"

namespace {

// The ids of the process's threads.
std::vector<std::string> Threads() {
    std::vector<std::string> threads;
    DIR* tasks = opendir("/proc/self/task");
    // An empty list stands for failure, and both callers refuse it.
    if (tasks == nullptr) return threads;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') threads.push_back(entry->d_name);
    }
    closedir(tasks);
    return threads;
}

// The value of `field` in a thread's status, "" when it has none.
std::string StatusField(const std::string& thread, const std::string& field) {
    std::ifstream status("/proc/self/task/" + thread + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon is part of the match, so "Seccomp" does not pick up the line
        // "Seccomp_filters:". From "Seccomp:", a tab and "2" the result is "2".
        if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
        const std::size_t value = line.find_first_not_of(" \t", field.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

}  // namespace

bool ConfineThisProcess(const std::vector<std::string>& readable, ProcessRole role,
                        std::uint32_t& confinement, std::string& problem) {
    // Cleared first, so that after a failure it holds bits only for steps that were taken.
    confinement = 0;
    if (Threads().size() != 1) {
        problem = "a thread was started before the sandbox";
        return false;
    }
    switch (EnterNamespaces(problem)) {
        case NamespaceEntry::ENTERED:
            confinement |= CONFINED_NAMESPACES;
            break;
        // Confinement goes on without namespaces here; the missing bit in `confinement` tells the
        // caller.
        case NamespaceEntry::NOT_ALLOWED:
            break;
        case NamespaceEntry::FAILED:
            return false;
    }
    if (!LimitThisProcess(role, problem)) return false;
    // Without special privileges the kernel accepts neither a Landlock ruleset nor a system-call
    // filter until this is set, and it cannot be unset afterwards.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        problem = std::string("no_new_privs: ") + std::strerror(errno);
        return false;
    }
    // The filter comes last because the steps before it make system calls of their own.
    return RestrictWithLandlock(readable, confinement, problem) && FilterSystemCalls(problem);
}

bool EveryThreadConfined(std::string& problem) {
    const std::vector<std::string> threads = Threads();
    if (threads.empty()) {
        problem = "its threads cannot be listed";
        return false;
    }
    for (const std::string& thread : threads) {
        // Seccomp mode 2 means a filter is in force, and 1 that no_new_privs is set. A status that
        // cannot be read gives "" and counts as not confined.
        if (StatusField(thread, "Seccomp") != "2" || StatusField(thread, "NoNewPrivs") != "1") {
            problem = "thread " + thread + " is not confined";
            return false;
        }
    }
    return true;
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
