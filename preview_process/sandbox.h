#pragma once

#include <string>
#include <vector>

// Confines the preview process, which parses untrusted files, with the
// kernel's own means, after its libraries are loaded: no new privileges;
// a system-call filter that refuses sockets (but for a connected pair of
// local ones), connections, new processes and programs, and opening files for
// writing or changing any; and, where the
// kernel has Landlock, file access limited to reading below `readable` (the
// system's libraries, fonts and plug-ins). Descriptors already open stay
// usable. False, with the reason in `problem`, when a step the kernel offers
// fails; a kernel without Landlock is no failure.
bool EnterSandbox(const std::vector<std::string>& readable, std::string& problem);

// The folders the preview process reads below: the system's shared data.
std::vector<std::string> SystemReadableFolders();
