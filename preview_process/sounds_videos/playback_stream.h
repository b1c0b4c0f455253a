#pragma once

// Playback, in the playback process: each file the program sends is decoded
// here and goes back as raw samples and frames (playback_protocol.h), as
// fast as the program takes them, which is as fast as it plays them.

// Loads the plug-ins of the common sound and video formats, before the
// sandbox, so that a stream starts at once and nothing is loaded later.
void PreparePlayback();

// Serves the program's commands on the process's socket until it goes.
[[noreturn]] void ServePlayback();
