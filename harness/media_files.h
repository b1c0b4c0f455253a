#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Small media files of the tests' own making.
void WritePng(const std::string& path, int width, int height);
// A mono 16-bit PCM tone of `seconds` length, at 22,050 Hz.
void WriteWav(const std::string& path, double seconds);
// The same at 22,050 Hz, with a sampler chunk after the data that loops the
// frames from `loopStart` to `loopEnd`, both played.
void WriteLoopedWav(const std::string& path, double seconds, std::uint32_t loopStart,
                    std::uint32_t loopEnd);
// A stereo 16-bit PCM tone, a second for each pair of levels (left, right;
// 0 to 1).
void WriteStereoWav(const std::string& path,
                    const std::vector<std::pair<double, double>>& levelsPerSecond);
// A four-channel ProTracker module: one square-wave sample played as a short
// tune over one pattern, about eight seconds.
void WriteTrackerModule(const std::string& path);
// A Standard MIDI File: a piano scale of about four seconds.
void WriteMidi(const std::string& path);
// A tone encoded by GStreamer's own encoder `encoder` ("flacenc", or
// "opusenc ! oggmux"), `seconds` long; false when the encoding failed.
bool WriteEncodedTone(const std::string& path, const std::string& encoder, double seconds);
// `seconds` of a test picture, 64 by 48 at 30 frames a second, encoded by
// GStreamer's own encoder and muxer (`encoder` such as "vp8enc ! webmmux");
// false when it failed.
bool WriteEncodedVideo(const std::string& path, const std::string& encoder, double seconds = 1);
// A clip of `seconds`, 160 by 120 at 30 frames a second with a tone beside
// it, encoded by GStreamer's `videoEncoder` and `audioEncoder` and muxed by
// `muxer` ("oggmux", "webmmux"); false when it failed.
bool WriteClipWithSound(const std::string& path, const std::string& videoEncoder,
                        const std::string& audioEncoder, const std::string& muxer, double seconds);
// A second, 64 by 48, of two black frames, as clips often open, and then
// the plain `colour` ("red", "green", "blue", "white"...), encoded as above.
bool WriteColourClip(const std::string& path, const std::string& encoder,
                     const std::string& colour);
