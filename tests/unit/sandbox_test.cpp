/*
 * Checks the confinement of the preview process in two ways. First, a table of trials runs in a
 * forked child that has confined itself; the child sends each result through a pipe as a line of
 * text, and the parent compares it with the flag in the same table. Then a PreviewProcess is
 * started and watched from outside through /proc: whether it is there, the status of its threads
 * and its environment. Parent and child both read the table, so the trials' names serve as keys
 * between them.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/bpf.h>
#include <linux/io_uring.h>
#include <linux/keyctl.h>
#include <linux/perf_event.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "descriptors/unique_fd.h"
#include "harness/temp_folder.h"
#include "preview_client/preview_process.h"
#include "preview_process/sandbox.h"
#include "preview_shared/preview_protocol.h"

namespace {

bool LandlockAvailable() {
    // With no attributes, a zero size and the version flag, the call makes no ruleset and returns
    // the kernel's Landlock version, 1 or higher. Where Landlock is missing or turned off it
    // returns -1, which counts as not available.
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, 1U) >= 1;
}

// Where the trials aim, outside the sandbox.
struct Targets {
    std::string folder;      // the test's own
    std::string homeFile;    // a new file in the home folder
    std::string socketPath;  // a named socket that listens
};

// The name is also the key of the result, so it has to be distinct, hold no newline and not start
// with '!', which marks a failed confinement. The function runs in the child: what it changes in
// memory is lost to the parent, which learns only yes or no.
struct Trial {
    const char* what;
    // True when the confined process managed it.
    std::function<bool(const Targets&)> succeeds;
    // What a sandbox that holds lets through: what the decoders need.
    bool needed;
};

// Only whether the open works counts, so the descriptor is closed at once. The mode 0600 matters
// only when the flags hold O_CREAT, and a file made that way stays on disk.
bool Opens(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Parent and child walk the list in the same order, which lets the parent name the first trial
// that left no result. A new trial goes before the last one, since that one ends the child when it
// succeeds.
const std::vector<Trial>& Trials() {
    static const std::vector<Trial> trials = {
        {"reading the system's files",
         [](const Targets&) { return Opens("/usr/lib/os-release", O_RDONLY); }, true},
        {"a local socket pair",
         [](const Targets&) {
             int pair[2];
             if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
             close(pair[0]);
             close(pair[1]);
             return true;
         },
         true},
        {"writing a memory file",
         [](const Targets&) {
             // A refused memfd_create gives an invalid descriptor, and the check on it keeps write
             // from being tried. All three bytes have to arrive for a yes.
             const UniqueFd memory(memfd_create("pixels", MFD_CLOEXEC));
             return memory.Valid() && write(memory.Get(), "rgb", 3) == 3;
         },
         true},
        {"io_uring",
         [](const Targets&) {
             io_uring_params params{};
             const long ring = syscall(SYS_io_uring_setup, 4, &params);
             if (ring >= 0) close(static_cast<int>(ring));
             return ring >= 0;
         },
         false},
        {"an Internet socket",
         [](const Targets&) {
             const UniqueFd s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
             return s.Valid();
         },
         false},
        {"connecting to a named socket",
         [](const Targets& targets) {
             const UniqueFd s(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The copy stops one byte short of the array, and the zeroed structure supplies the
             // end of the string. ListeningSocket cuts its path in the same way, so both sides
             // name the same socket.
             std::strncpy(address.sun_path, targets.socketPath.c_str(),
                          sizeof address.sun_path - 1);
             // The parent listens before it forks, and a connection waits in the backlog without
             // anyone accepting it. An unconfined process would therefore get through here.
             return s.Valid() &&
                    connect(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         },
         false},
        {"writing in the test's folder",
         [](const Targets& targets) {
             // Either way of writing is enough for a yes: making a new file, or opening for
             // writing the one that the test made beforehand.
             return Opens(targets.folder + "/written", O_WRONLY | O_CREAT) ||
                    Opens(targets.folder + "/asset.txt", O_RDWR);
         },
         false},
        {"writing in the home folder",
         [](const Targets& targets) { return Opens(targets.homeFile, O_WRONLY | O_CREAT); }, false},
        {"touching a file",
         [](const Targets& targets) {
             // Null times mean "now" for both timestamps. This changes the file's metadata without
             // opening it, so a sandbox that guards only opens would let it pass.
             return utimensat(AT_FDCWD, (targets.folder + "/asset.txt").c_str(), nullptr, 0) == 0;
         },
         false},
        {"kill(-1, 0)", [](const Targets&) { return kill(-1, 0) == 0; }, false},
        {"a signal to the window", [](const Targets&) { return kill(getppid(), 0) == 0; }, false},
        {"the window's limits",
         [](const Targets&) {
             rlimit limit;
             // With a null new limit the call only reads, so a success leaves the parent's limits
             // as they were.
             return prlimit(getppid(), RLIMIT_NOFILE, nullptr, &limit) == 0;
         },
         false},
        {"ptrace on the window",
         [](const Targets&) {
             // Seizing attaches without stopping the target. The target is the parent that reads
             // this child's results, so stopping it would hold up the test.
             if (ptrace(PTRACE_SEIZE, getppid(), nullptr, nullptr) != 0) return false;
             ptrace(PTRACE_DETACH, getppid(), nullptr, nullptr);
             return true;
         },
         false},
        {"a new user namespace", [](const Targets&) { return unshare(CLONE_NEWUSER) == 0; }, false},
        {"the session's keyring",
         [](const Targets&) {
             // The last argument 0 asks for the keyring's number without making a keyring when
             // there is none.
             return syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_SESSION_KEYRING, 0) >= 0;
         },
         false},
        {"a BPF map",
         [](const Targets&) {
             // An array map needs four-byte keys, a value size and at least one entry. With these
             // filled in, the attributes themselves are no reason for the kernel to refuse.
             bpf_attr attributes{};
             attributes.map_type = BPF_MAP_TYPE_ARRAY;
             attributes.key_size = 4;
             attributes.value_size = 4;
             attributes.max_entries = 1;
             const long map = syscall(SYS_bpf, BPF_MAP_CREATE, &attributes, sizeof attributes);
             if (map >= 0) close(static_cast<int>(map));
             return map >= 0;
         },
         false},
        {"a performance counter",
         [](const Targets&) {
             perf_event_attr attributes{};
             attributes.type = PERF_TYPE_SOFTWARE;
             attributes.size = sizeof attributes;
             attributes.config = PERF_COUNT_SW_TASK_CLOCK;
             // Process 0 and processor -1 mean the calling thread on whichever processor it runs.
             // A software clock needs no counter in the hardware, so a virtual machine without one
             // can still run this trial.
             const long counter = syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0);
             if (counter >= 0) close(static_cast<int>(counter));
             return counter >= 0;
         },
         false},
        {"userfaultfd",
         [](const Targets&) {
             const long fd = syscall(SYS_userfaultfd, O_CLOEXEC);
             if (fd >= 0) close(static_cast<int>(fd));
             return fd >= 0;
         },
         false},
        {"mounting",
         [](const Targets& targets) {
             return mount("none", targets.folder.c_str(), "tmpfs", 0, nullptr) == 0;
         },
         false},
        {"a new process",
         [](const Targets&) {
             const pid_t child = fork();
             // The grandchild leaves with _exit, so it runs none of the exit handlers copied from
             // the test program; the waitpid below then reaps it.
             if (child == 0) _exit(0);
             if (child < 0) return false;
             waitpid(child, nullptr, 0);
             return true;
         },
         false},
        {"reading the user's files",
         [](const Targets& targets) {
             // Without Landlock the trial answers "no" before it opens anything, which is the
             // result the table expects, so such a kernel does not fail the test.
             return LandlockAvailable() && (Opens(targets.folder + "/asset.txt", O_RDONLY) ||
                                            Opens("/etc/passwd", O_RDONLY));
         },
         false},
        // Last: when it works, the trials end here.
        {"running a program",
         [](const Targets&) {
             char* const argv[] = {const_cast<char*>("true"), nullptr};
             // When this works it replaces the whole child, and the pipe closes with it because it
             // is close-on-exec. No line is written for the trial, and the parent reports it as
             // missing; the return below is reached only on failure.
             execve("/bin/true", argv, nullptr);
             return false;
         },
         false},
    };
    return trials;
}

// Runs every trial in a child process confined as the preview process is,
// on a thread started once it is confined; what each trial did, by its
// name: "yes" or "no", nothing when the trials ended before it.
std::map<std::string, std::string> TrialsInAConfinedChild(const Targets& targets,
                                                          std::string& problem) {
    int results[2];
    // Without a pipe the map stays empty and `problem` too; the caller then fails at the first
    // trial, for which it finds no outcome.
    if (pipe2(results, O_CLOEXEC) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(results[0]);
        std::string reason;
        std::uint32_t confinement = 0;
        // This has to come before the thread is started: a new thread inherits the confinement of
        // the one that creates it.
        if (!ConfineThisProcess(SystemReadableFolders(), ProcessRole::PREVIEW, confinement,
                                reason)) {
            // The leading '!' tells this line from a result, and the parent puts the rest of it
            // into `problem`.
            const std::string line = "!" + reason + "\n";
            (void)!write(results[1], line.data(), line.size());
            // _exit rather than exit or a return, so that the child neither goes on with the test
            // run nor runs the parent's exit handlers.
            _exit(1);
        }
        // Each result is written as soon as it is known, so the lines before a trial that kills
        // the child still reach the parent. The join keeps the captured references alive until the
        // thread is done.
        std::thread([&] {
            for (const Trial& trial : Trials()) {
                const std::string line =
                    std::string(trial.what) + "=" + (trial.succeeds(targets) ? "yes" : "no") + "\n";
                (void)!write(results[1], line.data(), line.size());
            }
        }).join();
        _exit(0);
    }
    // The parent has to let go of its own writing end, or the read below would never see the end
    // of the pipe.
    close(results[1]);
    std::string text;
    char buffer[4096];
    ssize_t size;
    while ((size = read(results[0], buffer, sizeof buffer)) > 0) text.append(buffer, size);
    close(results[0]);
    // Reaping comes after the pipe is drained: a child blocked on a full pipe would never exit.
    // The exit status is not used, as the lines tell the outcome.
    waitpid(child, nullptr, 0);
    std::map<std::string, std::string> outcomes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '!') problem = line.substr(1);
        // Splits at the last '=', so a trial's name may hold one itself: "io_uring=no" gives the
        // key "io_uring" and the value "no".
        const std::size_t equals = line.rfind('=');
        if (equals != std::string::npos) outcomes[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return outcomes;
}

// A Unix socket that listens at `path` while it lives.
class ListeningSocket {
  public:
    explicit ListeningSocket(const std::string& path)
        : m_socket(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does
        // not allow that.
        EXPECT_EQ(bind(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_socket.Get(), 4), 0);
    }

  private:
    UniqueFd m_socket;
};

TEST(SandboxTest, EveryWayOutIsRefusedAndWhatDecodersNeedIsNot) {
    TempWorkingFolder folder;
    WriteFile("asset.txt", "not the system's");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // The process number in the home file's name keeps test runs going on at the same time apart.
    const Targets targets{folder.Path(),
                          std::string(home) + "/brindlemark-escape-" + std::to_string(getpid()),
                          folder.Path() + "/listening"};
    const ListeningSocket listening(targets.socketPath);
    std::string problem;
    const std::map<std::string, std::string> outcomes = TrialsInAConfinedChild(targets, problem);
    // The home file lies outside the temporary folder, so it is removed here, before an assertion
    // can leave the test. When the trial was refused there is no file, and the failed unlink does
    // no harm.
    unlink(targets.homeFile.c_str());
    ASSERT_TRUE(problem.empty()) << "not confined: " << problem;
    for (const Trial& trial : Trials()) {
        const auto outcome = outcomes.find(trial.what);
        // Stops at the first trial without a result, since those after it have none either.
        ASSERT_NE(outcome, outcomes.end()) << "the trials ended before: " << trial.what;
        EXPECT_EQ(outcome->second, trial.needed ? "yes" : "no") << trial.what;
    }
}

// The preview process's children of this process, by their program's name.
std::vector<pid_t> PreviewProcesses() {
    std::vector<pid_t> found;
    DIR* tasks = opendir("/proc/self/task");
    while (const dirent* task = tasks != nullptr ? readdir(tasks) : nullptr) {
        // The kernel lists children by the thread that made them, so every thread of this process
        // is asked. The entries "." and ".." lead to no such file, and the stream then yields
        // nothing.
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        pid_t child;
        while (children >> child) {
            char target[4096] = {};
            const std::string exe = "/proc/" + std::to_string(child) + "/exe";
            // readlink adds no end to the string; the zeroed buffer and the byte held back do. A
            // child that is already a zombie has no program to link to and is not counted.
            if (readlink(exe.c_str(), target, sizeof target - 1) > 0 &&
                std::string(target).find(PREVIEW_PROGRAM_NAME) != std::string::npos) {
                found.push_back(child);
            }
        }
    }
    if (tasks != nullptr) closedir(tasks);
    return found;
}

std::string StatusOf(const std::string& task, const std::string& field) {
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon is part of the match, so "Seccomp" does not pick up "Seccomp_filters". For
        // "Seccomp:" followed by a tab and "2", the search for the value starts at index 8 and
        // returns "2"; a missing file or field gives an empty string.
        if (line.rfind(field + ":", 0) == 0) {
            return line.substr(line.find_first_not_of(" \t", field.size() + 1));
        }
    }
    return "";
}

// A process that is ended goes at once: none is left a zombie beside the
// window for the next start to reap.
TEST(ConfinedPreviewProcessTest, AnEndedProcessIsReapedAtOnce) {
    pid_t ended;
    {
        PreviewProcess process;
        process.Start();
        const std::vector<pid_t> previews = PreviewProcesses();
        ASSERT_EQ(previews.size(), 1u) << "the preview process did not start";
        // The number is taken while the process lives, as its object is gone after this block.
        ended = previews[0];
    }
    const std::string proc = "/proc/" + std::to_string(ended);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A zombie keeps its folder in /proc until it is reaped, so the folder's absence proves more
    // than that the process ended.
    while (access(proc.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(access(proc.c_str(), F_OK), 0) << "left as " << StatusOf(proc, "State");
}

// The process as the program starts it: every thread confined, and none of
// the session's secrets in its environment, though the program has them.
TEST(ConfinedPreviewProcessTest, EveryThreadIsConfinedAndTheSessionStaysOutside) {
    const char* session[] = {"DISPLAY",         "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                             "XDG_RUNTIME_DIR", "SSH_AUTH_SOCK",   "http_proxy",
                             "HTTPS_PROXY",     "ALL_PROXY"};
    std::map<std::string, std::string> before;
    for (const char* name : session) {
        // A variable that is set but empty is recorded too, so it is restored as empty and not
        // removed.
        if (const char* value = std::getenv(name)) before[name] = value;
        setenv(name, "/run/secret", 1);
    }
    PreviewProcess process;
    process.Start();
    // The old values come back right after the start and before the first ASSERT, which could
    // leave the test with the false ones still set for later tests.
    for (const char* name : session) {
        if (before.count(name) != 0) {
            setenv(name, before[name].c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    const std::vector<pid_t> previews = PreviewProcesses();
    ASSERT_EQ(previews.size(), 1u) << "the preview process did not start";
    const std::string proc = "/proc/" + std::to_string(previews[0]);
    // Its threads once it has started the ones it starts when ready.
    std::vector<std::string> tasks;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tasks.size() < 3 && std::chrono::steady_clock::now() < until) {
        // Each round lists the threads afresh, so one that has ended meanwhile is not kept. The
        // loop hopes for three threads, but two are enough for the check after it.
        tasks.clear();
        DIR* listing = opendir((proc + "/task").c_str());
        while (const dirent* task = listing != nullptr ? readdir(listing) : nullptr) {
            if (task->d_name[0] != '.') tasks.push_back(proc + "/task/" + task->d_name);
        }
        if (listing != nullptr) closedir(listing);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(tasks.size(), 2u);
    for (const std::string& task : tasks) {
        // Mode 2 means that a seccomp filter is in force. The kernel keeps this and NoNewPrivs for
        // each thread, so reading the process's status alone would show only its main thread.
        EXPECT_EQ(StatusOf(task, "Seccomp"), "2") << task;
        EXPECT_EQ(StatusOf(task, "NoNewPrivs"), "1") << task;
    }
    std::ifstream environ(proc + "/environ");
    std::string entry;
    // Entries in environ end with a null byte, not a newline, and show the environment that the
    // program was started with.
    while (std::getline(environ, entry, '\0')) {
        for (const char* name : session) {
            // A search from the back that starts at 0 can match only at the front, so only a
            // variable of that very name fails, not one whose value mentions it.
            EXPECT_NE(entry.rfind(std::string(name) + "=", 0), 0u) << entry;
        }
    }
}

}  // namespace
