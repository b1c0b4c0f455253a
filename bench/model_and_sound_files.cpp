/*
 * Makes a sphere mesh and an encoded tone as input files, and times assimp's load of a model. The
 * functions share no state; files on disk are their only link.
 */
#include "model_and_sound_files.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include "preview_process/models/model_drawing.h"

void WriteSphereObj(const std::string& path, int triangles) {
    // Each cell of the grid gives two triangles, so the total is 2 * rings * rings, rounded down:
    // 1000 gives 22 rings and 968 triangles.
    const int rings = static_cast<int>(std::sqrt(triangles / 2.0));
    const int segments = rings;
    std::ofstream obj(path);
    const double pi = std::acos(-1.0);
    for (int ring = 0; ring <= rings; ++ring) {
        const double theta = pi * ring / rings;
        for (int segment = 0; segment < segments; ++segment) {
            const double phi = 2 * pi * segment / segments;
            obj << "v " << std::sin(theta) * std::cos(phi) << ' ' << std::cos(theta) << ' '
                << std::sin(theta) * std::sin(phi) << '\n';
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // OBJ counts vertices from 1. The modulo closes the seam: with 22 segments, the last
            // cell of ring 0 gets a=22, b=1, c=44, d=23.
            const int a = ring * segments + segment + 1;
            const int b = ring * segments + (segment + 1) % segments + 1;
            const int c = a + segments, d = b + segments;
            obj << "f " << a << ' ' << c << ' ' << b << "\nf " << b << ' ' << c << ' ' << d << '\n';
        }
    }
}

double AssimpLoadMs(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    Assimp::Importer importer;
    importer.ReadFile(path, PrepareModelImport(importer));
    // Read before the importer is destroyed, so its construction counts but freeing the scene does
    // not.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

bool WriteToneOgg(const std::string& path, int seconds, int rate) {
    // Mono, in buffers of 1024 samples.
    const long buffers = seconds * static_cast<long>(rate) / 1024;
    // The division drops a partial buffer: one second at 44100 is 43 buffers, 44032 samples.
    const std::string command =
        "gst-launch-1.0 -q audiotestsrc num-buffers=" + std::to_string(buffers) +
        " wave=sine freq=220 ! audio/x-raw,rate=" + std::to_string(rate) +
        ",channels=1 ! audioconvert ! vorbisenc ! oggmux ! filesink location='" + path +
        "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
