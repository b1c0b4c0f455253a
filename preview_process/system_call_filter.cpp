#include "preview_process/system_call_filter.h"

#include <fcntl.h>
#include <linux/prctl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The calls the decoders were seen to make once the process is confined,
// traced over every kind of file the program previews, and the calls the
// C library makes on their behalf. Any other call fails as if the kernel
// had none, so that a library that probes for a newer call falls back.
constexpr int ALLOWED[] = {
    // Memory.
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    SCMP_SYS(mlock),
    SCMP_SYS(munlock),
    SCMP_SYS(get_mempolicy),
    SCMP_SYS(set_mempolicy),
    SCMP_SYS(memfd_create),
    // Descriptors already open, files opened for reading (below), and the
    // memory files of the answers.
    SCMP_SYS(read),
    SCMP_SYS(readv),
    SCMP_SYS(pread64),
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(pwrite64),
    SCMP_SYS(lseek),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(statx),
    SCMP_SYS(access),
    SCMP_SYS(faccessat),
    SCMP_SYS(faccessat2),
    SCMP_SYS(readlink),
    SCMP_SYS(readlinkat),
    SCMP_SYS(getdents64),
    SCMP_SYS(getcwd),
    SCMP_SYS(fcntl),
    SCMP_SYS(dup),
    SCMP_SYS(dup2),
    SCMP_SYS(dup3),
    SCMP_SYS(ftruncate),
    SCMP_SYS(umask),
    // The program's sockets, and the wake-up channels between threads.
    SCMP_SYS(sendmsg),
    SCMP_SYS(recvmsg),
    SCMP_SYS(sendto),
    SCMP_SYS(recvfrom),
    SCMP_SYS(shutdown),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    SCMP_SYS(epoll_create1),
    SCMP_SYS(epoll_ctl),
    SCMP_SYS(epoll_wait),
    SCMP_SYS(epoll_pwait),
    SCMP_SYS(eventfd2),
    SCMP_SYS(pipe2),
    // Threads and their scheduling.
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(set_tid_address),
    SCMP_SYS(gettid),
    SCMP_SYS(getpid),
    SCMP_SYS(getppid),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(sched_setaffinity),
    SCMP_SYS(sched_getattr),
    SCMP_SYS(sched_setattr),
    SCMP_SYS(sched_getparam),
    SCMP_SYS(sched_getscheduler),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    // Signals within the process (kill and tgkill below).
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    // Time and facts about the process and the machine.
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(uname),
    SCMP_SYS(sysinfo),
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getgid),
    SCMP_SYS(getegid),
    SCMP_SYS(getrusage),
    SCMP_SYS(getrandom),
    SCMP_SYS(times),
};

// Flags that open a file for anything but reading.
constexpr scmp_datum_t WRITING = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;

}  // namespace

bool FilterSystemCalls(std::string& problem) {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(ENOSYS));
    if (filter == nullptr) {
        problem = "seccomp_init failed";
        return false;
    }
    const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
    // Every thread, those started before included, gets the filter at once.
    bool added = seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    auto allow = [&](int call, unsigned count, scmp_arg_cmp condition) {
        added = added &&
                (count == 0 ? seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0)
                            : seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, condition)) == 0;
    };
    const scmp_arg_cmp none{};
    for (const int call : ALLOWED) allow(call, 0, none);
    // Files open for reading only.
    allow(SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, WRITING, 0));
    allow(SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, WRITING, 0));
    // Threads are new tasks too; a new process is not. clone3's flags sit in
    // memory a filter cannot read, so the C library, told there is no such
    // call, falls back to clone.
    allow(SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    // A connected pair of local sockets reaches nothing outside the process;
    // GStreamer wakes its threads with one.
    allow(SCMP_SYS(socketpair), 1, SCMP_A0(SCMP_CMP_EQ, AF_UNIX));
    // Signals and limits of this process only: an abort, a thread's end.
    allow(SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, self));
    allow(SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self));
    allow(SCMP_SYS(prlimit64), 1, SCMP_A0(SCMP_CMP_EQ, 0));
    allow(SCMP_SYS(prlimit64), 1, SCMP_A0(SCMP_CMP_EQ, self));
    // Threads name themselves.
    allow(SCMP_SYS(prctl), 1, SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME));
    allow(SCMP_SYS(prctl), 1, SCMP_A0(SCMP_CMP_EQ, PR_GET_NAME));
    const bool loaded = added && seccomp_load(filter) == 0;
    seccomp_release(filter);
    if (!loaded) problem = "the system-call filter could not be set";
    return loaded;
}
