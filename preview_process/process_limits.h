#pragma once

#include <string>

// What the process is started for: previews, one decode after another, or
// playback, which decodes for as long as a film lasts.
enum class ProcessRole { PREVIEW, PLAYBACK };

// Bounds what a hostile file can make the process take: address space,
// descriptors, processor time over its life (longer for playback), the
// size of any file it writes (its answers' memory files), and no core files.
bool LimitThisProcess(ProcessRole role, std::string& problem);

// Lets the next decode use a bounded amount of processor time beyond what
// the process has used so far; past it the kernel ends the process. False
// when the process's processor time for its whole life is nearly spent:
// it should end, and the program starts a fresh one.
bool LimitProcessorTimeOfNextDecode();
