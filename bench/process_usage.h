#pragma once

#include <sys/types.h>

#include <string>

// What a process uses, from /proc: processor time so far (user and system,
// in seconds) and resident memory now (MiB); 0 when it cannot be read.
double ProcessorSeconds(pid_t pid);
double ResidentMib(pid_t pid);

// The child of this process that runs the preview program: the playback
// process when `playback`, else the preview process; -1 when there is none.
pid_t PreviewChild(bool playback);

// A clip for the playback rows, made once: `seconds` at 1920 by 1080 and 30
// frames a second, Theora with Vorbis.
bool WriteFullHdClip(const std::string& path, int seconds);
