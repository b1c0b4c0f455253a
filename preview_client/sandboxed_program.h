#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "descriptors/unique_fd.h"

// Starting the preview program, as the preview process or as the playback
// process: with its sockets as its only descriptors beside the standard
// ones (which lead nowhere), no working folder, and a scrubbed environment.

struct StartedProgram {
    pid_t pid = -1;        // -1 when it could not be started
    UniqueFd socket;       // ours, which never blocks
    UniqueFd filesSocket;  // ours, for the files a model names; none when not asked for
};

// Starts `program` with `argument` (none when empty), and a files socket
// when `withFilesSocket`.
StartedProgram StartSandboxedProgram(const std::string& program, const std::string& argument,
                                     bool withFilesSocket);

// Forgets the processes of `unreaped` that have ended, reaping them, and
// keeps those that have not; never waits. A process ended with SIGKILL may
// still be stuck in a hung file system, and goes only when the kernel lets it.
void ReapEnded(std::vector<pid_t>& unreaped);

enum class ReadyAnswer { READY, UNCONFINED, NONE };

// Waits at most `timeout` for the program's first answer; with READY,
// `confinement` gets its PreviewConfinement bits.
ReadyAnswer AwaitReadyAnswer(int socket, std::chrono::milliseconds timeout,
                             std::uint32_t& confinement);
