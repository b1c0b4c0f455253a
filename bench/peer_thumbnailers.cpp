/*
 * Runs a thumbnailer command as a child process and gives the wall time from spawn to exit, or -1
 * unless it starts, exits with 0 and leaves a non-empty output file.
 */
#include "peer_thumbnailers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

double PeerThumbnailerMs(const std::vector<std::string>& command, const std::string& output) {
    // A file left by an earlier run would otherwise pass the check at the end.
    unlink(output.c_str());
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // argv must end in a null pointer; the other entries point into `command`.
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Their chatter is not the bench's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child has ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    struct stat written;
    const bool wrote = stat(output.c_str(), &written) == 0 && written.st_size > 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && wrote ? ms : -1;
}
