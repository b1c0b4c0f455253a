#include "preview_client/sandboxed_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>
#include <vector>

#include "preview_client/preview_environment.h"
#include "preview_shared/preview_protocol.h"

extern char** environ;

namespace {

// A connected pair of sockets for the process: ours never blocks, theirs
// does, and theirs is never already one of the process's own numbers (dup2
// onto itself would keep close-on-exec).
bool SocketPair(UniqueFd& ours, UniqueFd& theirs) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    ours.Reset(ends[0]);
    theirs.Reset(fcntl(ends[1], F_DUPFD_CLOEXEC, PREVIEW_FILES_SOCKET_FD + 1));
    close(ends[1]);
    const int flags = fcntl(ours.Get(), F_GETFL);
    return theirs.Valid() && flags >= 0 && fcntl(ours.Get(), F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

StartedProgram StartSandboxedProgram(const std::string& program, const std::string& argument,
                                     bool withFilesSocket) {
    StartedProgram started;
    UniqueFd theirs, theirsForFiles;
    if (!SocketPair(started.socket, theirs) ||
        (withFilesSocket && !SocketPair(started.filesSocket, theirsForFiles))) {
        return started;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.Get(), PREVIEW_SOCKET_FD);
    if (withFilesSocket) {
        posix_spawn_file_actions_adddup2(&actions, theirsForFiles.Get(), PREVIEW_FILES_SOCKET_FD);
    }
    // It needs no working folder, and must hold none busy.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else this process holds open (a library's descriptor that is
    // not closed on exec, say) reaches the process that parses hostile files.
    posix_spawn_file_actions_addclosefrom_np(
        &actions, (withFilesSocket ? PREVIEW_FILES_SOCKET_FD : PREVIEW_SOCKET_FD) + 1);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    if (!argument.empty()) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = PreviewEnvironment(environ);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) started.pid = pid;
    // Only the process holds its ends now: one that ends at once is seen at once.
    return started;
}

void EndAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        waitpid(pid, nullptr, WNOHANG);  // no thread to spare: reaped if gone already
    }
}

ReadyAnswer AwaitReadyAnswer(int socket, std::chrono::milliseconds timeout,
                             std::uint32_t& confinement) {
    pollfd ready{socket, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int polled;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        polled = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
    } while (polled < 0 && errno == EINTR);
    if (polled != 1) return ReadyAnswer::NONE;
    PreviewAnswer answer{};
    int attached = -1;
    const ssize_t size = ReceiveWithDescriptor(socket, &answer, sizeof answer, attached);
    UniqueFd unexpected(attached);
    if (size != sizeof answer || answer.id != 0 || unexpected.Valid()) return ReadyAnswer::NONE;
    if (answer.status == PREVIEW_UNCONFINED) return ReadyAnswer::UNCONFINED;
    if (answer.status != PREVIEW_READY) return ReadyAnswer::NONE;
    confinement = answer.confinement;
    return ReadyAnswer::READY;
}
