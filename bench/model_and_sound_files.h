#pragma once

#include <string>

// Writes a UV sphere of about `triangles` triangles as an OBJ file.
void WriteSphereObj(const std::string& path, int triangles);

// assimp's own load of the file, set up and with the steps as the preview
// reads a model; milliseconds.
double AssimpLoadMs(const std::string& path);

// Writes `seconds` of a mono tone at `rate` samples a second as Ogg Vorbis,
// with GStreamer's encoder.
bool WriteToneOgg(const std::string& path, int seconds, int rate = 44100);
