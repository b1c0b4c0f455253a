#pragma once

#include <string>
#include <vector>

#include <wx/image.h>

// Decodes a file's bytes with OpenImageIO's reader `format` in the texture
// reader, a process of its own, so that a reader that crashes on a hostile
// file takes down only that process: the file is then no picture, and the
// next decode starts a new reader. A decode superseded on this thread
// (DecodeCancelled) is told to stop, and the reader ended if it does not.
bool ReadTextureInOwnProcess(const std::string& format, const std::vector<unsigned char>& bytes,
                             wxImage& image);

// Starts the reader ahead of the first decode, since loading the library
// takes about half a second. Does nothing when it runs already.
void StartTextureReader();

// The texture reader's file: beside the running program (the build tree), or
// where the package installs it, relative to the program. Empty when absent.
std::string TextureReaderPath();

constexpr const char* TEXTURE_READER_NAME = "brindlemark-texture-reader";
