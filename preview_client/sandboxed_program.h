#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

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

// Ends the process `pid` with SIGKILL and reaps it as soon as it has gone,
// on a thread of its own: no zombie is left for the next start to find, and
// nobody waits for a process stuck in a hung file system, which goes only
// when the kernel lets it.
void EndAndReap(pid_t pid);

enum class ReadyAnswer { READY, UNCONFINED, NONE };

// Waits at most `timeout` for the program's first answer; with READY,
// `confinement` gets its PreviewConfinement bits.
ReadyAnswer AwaitReadyAnswer(int socket, std::chrono::milliseconds timeout,
                             std::uint32_t& confinement);
