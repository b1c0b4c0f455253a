/*
 * Writes small media files in three ways. WAV, tracker and MIDI files are built byte by byte in a
 * string, with helpers that append integers in either byte order, and written out in one go. The
 * picture is drawn and saved by wxImage. Encoded sound and video come from a gst-launch-1.0
 * command that runs to its end before the function returns, and only those functions report
 * whether they succeeded.
 */
#include "harness/media_files.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <wx/image.h>

#include "harness/temp_folder.h"

void WritePng(const std::string& path, int width, int height) {
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red grows to the right and green downwards over a constant blue. At width 256 the
            // last column gets 255 * 255 / 256 = 254, so the value always fits a byte.
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / width),
                         static_cast<unsigned char>(y * 255 / height), 128);
        }
    }
    WriteFile(path);  // makes the folders
    // Saving needs wxWidgets' PNG handler, which the calling program must have registered.
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

namespace {
// Lowest byte first, as RIFF files want it: 22050 (0x5622) in 4 bytes becomes 22 56 00 00. `size`
// may be at most 4, the width of `value`.
void Append(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Highest byte first, as tracker modules and MIDI files want it: 428 (0x01AC) in 2 bytes becomes
// 01 AC.
void AppendBigEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}
}  // namespace

namespace {
constexpr uint32_t WAV_RATE = 22050;

// A 16-bit sample of a 440 Hz tone at `level`.
void AppendTone(std::string& data, uint32_t frame, double level) {
    const double value = level * std::sin(2 * M_PI * 440.0 * frame / WAV_RATE);
    // Going through int16_t keeps the two's complement bits of a negative sample: -1 is stored as
    // FF FF. Converting a negative double straight to an unsigned type is undefined.
    Append(data, static_cast<uint16_t>(static_cast<int16_t>(value * 32767)), 2);
}

// `after` follows the data chunk, as a sampler's chunk often does.
void WritePcmWav(const std::string& path, uint32_t channels, const std::string& data,
                 const std::string& after = std::string()) {
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. One mono second holds 44100 data bytes, so 44136 is written.
    Append(bytes, 36 + static_cast<uint32_t>(data.size() + after.size()), 4);
    bytes += "WAVEfmt ";
    Append(bytes, 16, 4);
    Append(bytes, 1, 2);  // PCM
    Append(bytes, channels, 2);
    Append(bytes, WAV_RATE, 4);
    Append(bytes, WAV_RATE * 2 * channels, 4);
    Append(bytes, 2 * channels, 2);
    Append(bytes, 16, 2);
    bytes += "data";
    Append(bytes, static_cast<uint32_t>(data.size()), 4);
    WriteFile(path, bytes + data + after);
}
}  // namespace

void WriteWav(const std::string& path, double seconds) {
    const uint32_t samples = static_cast<uint32_t>(seconds * WAV_RATE);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) AppendTone(data, i, 0.3);
    WritePcmWav(path, 1, data);
}

void WriteLoopedWav(const std::string& path, double seconds, uint32_t loopStart, uint32_t loopEnd) {
    const uint32_t samples = static_cast<uint32_t>(seconds * WAV_RATE);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) AppendTone(data, i, 0.3);
    std::string sampler = "smpl";
    // Nine 4-byte fields (seven zeros, the loop count, the extra data size) make 36, and the one
    // loop record adds 24.
    Append(sampler, 36 + 24, 4);
    for (int field = 0; field < 7; ++field) Append(sampler, 0, 4);  // maker to SMPTE offset
    Append(sampler, 1, 4);                                          // one loop
    Append(sampler, 0, 4);                                          // no sampler data
    // The loop's id, type (0 is forward), first frame, last frame, fraction and play count, where
    // 0 repeats without end.
    for (const uint32_t field : {0u, 0u, loopStart, loopEnd, 0u, 0u}) Append(sampler, field, 4);
    WritePcmWav(path, 1, data, sampler);
}

void WriteStereoWav(const std::string& path,
                    const std::vector<std::pair<double, double>>& levelsPerSecond) {
    std::string data;
    uint32_t frame = 0;
    for (const auto& [left, right] : levelsPerSecond) {
        // `frame` runs on from one second to the next, so the tone keeps its phase when the levels
        // change.
        for (uint32_t i = 0; i < WAV_RATE; ++i, ++frame) {
            AppendTone(data, frame, left);
            AppendTone(data, frame, right);
        }
    }
    WritePcmWav(path, 2, data);
}

void WriteTrackerModule(const std::string& path) {
    const uint16_t sampleWords = 512;
    std::string bytes = std::string("brindlemark test").append(4, '\0');  // title, 20 bytes
    // The format has a fixed layout, so all 31 sample headers of 30 bytes are written though only
    // the first has sound. They put "M.K." at offset 1080, where players look for it.
    for (int sample = 1; sample <= 31; ++sample) {
        bytes += std::string(22, '\0');                            // name
        AppendBigEndian(bytes, sample == 1 ? sampleWords : 0, 2);  // length in words
        bytes += '\0';                                             // finetune
        bytes += static_cast<char>(sample == 1 ? 64 : 0);          // volume
        AppendBigEndian(bytes, 0, 2);                              // loop start
        // Sample 1 loops over its whole length, so a note sounds on until the next; a length of 1
        // word means no loop.
        AppendBigEndian(bytes, sample == 1 ? sampleWords : 1, 2);  // loop length
    }
    bytes += static_cast<char>(1);    // song length: one position
    bytes += static_cast<char>(127);  // restart byte
    bytes += std::string(128, '\0');  // every position plays pattern 0
    bytes += "M.K.";
    // Pattern 0: 64 rows of 4 channels; a note every fourth row on channel 1.
    const uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
    for (int row = 0; row < 64; ++row) {
        for (int channel = 0; channel < 4; ++channel) {
            if (channel == 0 && row % 4 == 0) {
                // Eight periods at four rows each fill 32 rows, so the tune plays twice in the
                // pattern. The first note, period 428, is stored as 01 AC 10 00.
                const uint16_t period = periods[(row / 4) % 8];
                bytes += static_cast<char>(period >> 8);  // sample 1: high nibble 0
                bytes += static_cast<char>(period & 0xFF);
                bytes += static_cast<char>(0x10);  // sample 1: low nibble, no effect
                bytes += '\0';
            } else {
                bytes += std::string(4, '\0');
            }
        }
    }
    // Each half wave is 16 bytes, so the 1024 bytes hold 32 whole cycles and the loop joins
    // without a click.
    for (int i = 0; i < sampleWords * 2; ++i) bytes += static_cast<char>((i / 16) % 2 ? 96 : -96);
    WriteFile(path, bytes);
}

void WriteMidi(const std::string& path) {
    std::string track;
    // Explicit lengths are needed for these literals, since their zero bytes would otherwise end
    // the string.
    track += std::string("\x00\xC0\x00", 3);  // piano
    for (int note : {60, 62, 64, 65, 67, 69, 71, 72}) {
        // Each event starts with its delay in ticks: the note starts at once and stops 96 ticks
        // later. Delays below 128 fit a single byte.
        track += std::string("\x00\x90", 2) + static_cast<char>(note) + '\x60';
        track += std::string("\x60\x80", 2) + static_cast<char>(note) + '\x40';  // 96 ticks later
    }
    track += std::string("\x00\xFF\x2F\x00", 4);  // end of track
    std::string bytes = "MThd";
    AppendBigEndian(bytes, 6, 4);
    AppendBigEndian(bytes, 0, 2);   // format 0
    AppendBigEndian(bytes, 1, 2);   // one track
    AppendBigEndian(bytes, 96, 2);  // ticks per quarter note: half a second at 120 bpm
    bytes += "MTrk";
    // The track's length precedes its events, which is why they are collected first.
    AppendBigEndian(bytes, static_cast<uint32_t>(track.size()), 4);
    WriteFile(path, bytes + track);
}

bool WriteEncodedTone(const std::string& path, const std::string& encoder, double seconds) {
    WriteFile(path);  // makes the folders
    // Counted in audiotestsrc's default buffers of 1024 samples and rounded down: one second gives
    // 43.
    const int buffers = static_cast<int>(seconds * 44100 / 1024);
    // `encoder` stands outside the quotes so that a chain such as "opusenc ! oggmux" is split into
    // separate elements.
    const std::string command =
        "gst-launch-1.0 -q audiotestsrc num-buffers=" + std::to_string(buffers) +
        " ! audioconvert ! " + encoder + " ! filesink location='" + path + "' >/dev/null 2>&1";
    // The shell also returns a nonzero status when gst-launch-1.0 is not installed, so that gives
    // false too.
    return std::system(command.c_str()) == 0;
}

bool WriteEncodedVideo(const std::string& path, const std::string& encoder, double seconds) {
    WriteFile(path);  // makes the folders
    const std::string command = "gst-launch-1.0 -q videotestsrc num-buffers=" +
                                std::to_string(static_cast<int>(seconds * 30)) +
                                " ! video/x-raw,width=64,height=48,framerate=30/1 ! " + encoder +
                                " ! filesink location='" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool WriteColourClip(const std::string& path, const std::string& encoder,
                     const std::string& colour) {
    WriteFile(path);  // makes the folders
    // Both sources end in `c.`, the concat element, which plays them one after the other: 2 black
    // frames and 28 coloured ones make 30, one second.
    const std::string frames = " ! video/x-raw,width=64,height=48,framerate=30/1 ! c. ";
    const std::string command =
        "gst-launch-1.0 -q concat name=c ! videoconvert ! " + encoder + " ! filesink location='" +
        path + "' videotestsrc num-buffers=2 pattern=black" + frames +
        "videotestsrc num-buffers=28 pattern=" + colour + frames + ">/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool WriteClipWithSound(const std::string& path, const std::string& videoEncoder,
                        const std::string& audioEncoder, const std::string& muxer, double seconds) {
    WriteFile(path);  // makes the folders
    const int frames = static_cast<int>(seconds * 30);
    // Rounded down, the sound can end just before the picture: 2 seconds give 60 frames but 93
    // buffers, about 1.98 seconds.
    const int buffers = static_cast<int>(seconds * 48000 / 1024);
    const std::string command =
        "gst-launch-1.0 -q " + muxer + " name=m ! filesink location='" + path +
        "' videotestsrc num-buffers=" + std::to_string(frames) +
        " ! video/x-raw,width=160,height=120,framerate=30/1 ! videoconvert ! " + videoEncoder +
        " ! m. audiotestsrc num-buffers=" + std::to_string(buffers) +
        " ! audio/x-raw,rate=48000 ! audioconvert ! " + audioEncoder + " ! m. >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
