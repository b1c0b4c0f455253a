#pragma once

#include <string>

// Small media files of the tests' own making.
void WritePng(const std::string& path, int width, int height);
// A mono 16-bit PCM tone of `seconds` length.
void WriteWav(const std::string& path, double seconds);
// A four-channel ProTracker module: one square-wave sample played as a short
// tune over one pattern, about eight seconds.
void WriteTrackerModule(const std::string& path);
// A Standard MIDI File: a piano scale of about four seconds.
void WriteMidi(const std::string& path);
// A tone encoded by GStreamer's own encoder `encoder` ("flacenc", or
// "opusenc ! oggmux"), `seconds` long; false when the encoding failed.
bool WriteEncodedTone(const std::string& path, const std::string& encoder, double seconds);
// A second of a test picture, 64 by 48, encoded by GStreamer's own encoder
// and muxer (`encoder` such as "vp8enc ! webmmux"); false when it failed.
bool WriteEncodedVideo(const std::string& path, const std::string& encoder);
