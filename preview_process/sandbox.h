#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview_process/process_limits.h"

// Confines the preview process, which parses untrusted files, with every
// means the kernel offers: its own user, network and IPC namespaces where
// unprivileged ones are allowed; limits on memory, descriptors, processor
// time and file sizes; no new privileges; Landlock, at the newest version
// the kernel has, for reading beneath `readable` only (the system's
// libraries, fonts and plug-ins), no TCP, and signals and abstract sockets
// kept within; and a filter that lets through only the system calls the
// decoders make, synchronised over every thread. Called once its libraries
// are loaded and while it has one thread: Landlock holds for the calling
// thread and those it starts. Descriptors already open stay usable.
// `confinement` gets the PreviewConfinement bits of what the kernel
// offered. False, with the reason in `problem`, when a step fails that the
// kernel offers; a missing feature is no failure, and the filter alone
// still refuses every write and every new socket.
bool ConfineThisProcess(const std::vector<std::string>& readable, ProcessRole role,
                        std::uint32_t& confinement, std::string& problem);

// True when every thread of the process is under the system-call filter
// and without new privileges, as /proc/self/task shows them.
bool EveryThreadConfined(std::string& problem);

// The folders the preview process reads below: the system's shared data.
std::vector<std::string> SystemReadableFolders();
