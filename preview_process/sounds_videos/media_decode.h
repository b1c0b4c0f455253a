#pragma once

#include "preview_process/stop_request.h"
#include "preview_shared/file_facts.h"
#include "preview_shared/picture_pixels.h"

// Sounds and videos, read by GStreamer's decoders in the preview process,
// for their thumbnail: a waveform, a frame.

// Readies GStreamer: its registry of plug-ins is read, and brought up to
// date if need be, which runs a scanner program; so this comes before the
// sandbox, which forbids new programs. The plug-ins themselves are loaded
// from the system's folders when first used. False when GStreamer fails.
bool StartMediaDecoding();

// The waveform of the first ten minutes of the sound in `file`, drawn at
// `width` by `height`, and what the sound is. False when it is no sound
// GStreamer decodes, or when `stop` asks for the end.
bool DrawSoundWaveform(int file, int width, int height, const StopRequest& stop,
                       PicturePixels& pixels, FileFacts& facts);

// The frame about a tenth into the video in `file` (the first when its
// length is unknown), fitted into `width` by `height`, and what the clip
// is. False as above.
bool GrabVideoFrame(int file, int width, int height, const StopRequest& stop, PicturePixels& pixels,
                    FileFacts& facts);
