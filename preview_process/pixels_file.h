#pragma once

#include "preview_shared/picture_pixels.h"

// Pixels decoded straight into the memory file that the program is handed:
// with PixelsFile::Room as the pixel source, a picture crosses to the
// program without a copy. The file holds the picture's header and pixels,
// as the program reads them (PicturePixelsHeader).
class PixelsFile : public PixelMemory {
  public:
    ~PixelsFile() override;
    PixelsFile(const PixelsFile&) = delete;
    PixelsFile& operator=(const PixelsFile&) = delete;

    // The pixel source: a new memory file for one picture, mapped.
    static PixelRoom Room(int width, int height, bool withAlpha);

    // The sealed memory file that the program is handed, so that it can map
    // it knowing that it can neither shrink nor change: `picture`'s own when
    // it was decoded into one, else a new one with a copy of it; `thumbnail`
    // (when it has pixels) after it. -1 on a failure. The picture is empty
    // afterwards: its pixels are no longer mapped here.
    static int Sealed(PicturePixels& picture, const PicturePixels& thumbnail);

  private:
    PixelsFile(int file, void* mapping, std::size_t size)
        : m_file(file), m_mapping(mapping), m_size(size) {}
    void Unmap();

    int m_file;
    void* m_mapping;
    std::size_t m_size;
};

// While one lives, pictures are decoded into memory files (PixelsFile::Room).
// Only around a picture's own decode: a model decodes many textures, and
// must not hold a descriptor for each.
class DecodingIntoPixelsFiles {
  public:
    DecodingIntoPixelsFiles() { SetPixelSource(PixelsFile::Room); }
    ~DecodingIntoPixelsFiles() { SetPixelSource(nullptr); }
    DecodingIntoPixelsFiles(const DecodingIntoPixelsFiles&) = delete;
    DecodingIntoPixelsFiles& operator=(const DecodingIntoPixelsFiles&) = delete;
};
