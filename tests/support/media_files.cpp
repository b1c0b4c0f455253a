/*
 * Generates small PNG and WAV files from arithmetic alone, so tests need no stored samples; the
 * WAV header is assembled field by field around the finished sample data.
 */
#include "support/media_files.h"

#include <cmath>
#include <cstdint>

#include <wx/image.h>

#include "support/temp_folder.h"

void WritePng(const std::string& path, int width, int height) {
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / width),
                         static_cast<unsigned char>(y * 255 / height), 128);
        }
    }
    WriteFile(path);  // makes the folders
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

namespace {
// Writes the lowest `size` bytes of `value`, lowest first, as RIFF requires: 22050 in 4 bytes
// becomes 22 56 00 00.
void Append(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}
}  // namespace

void WriteWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        const double value = 0.3 * std::sin(2 * M_PI * 440.0 * i / rate);
        // The peak is about 9830; going through int16_t keeps the sign bits of negative samples.
        Append(data, static_cast<uint16_t>(static_cast<int16_t>(value * 32767)), 2);
    }
    std::string bytes = "RIFF";
    // 36 counts the header bytes after this field: one second has 44100 data bytes, giving 44136.
    Append(bytes, 36 + static_cast<uint32_t>(data.size()), 4);
    bytes += "WAVEfmt ";
    Append(bytes, 16, 4);
    Append(bytes, 1, 2);  // PCM
    Append(bytes, 1, 2);  // mono
    Append(bytes, rate, 4);
    Append(bytes, rate * 2, 4);
    Append(bytes, 2, 2);
    Append(bytes, 16, 2);
    bytes += "data";
    Append(bytes, static_cast<uint32_t>(data.size()), 4);
    WriteFile(path, bytes + data);
}
