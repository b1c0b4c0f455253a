/*
 * Creates memory files that hold a picture as a header followed by its pixels, and seals them for
 * handing over. Room makes and maps such a file, and the mapping stays with the PixelsFile it
 * returns. Sealed later takes the descriptor out of that object, or writes a fresh file when the
 * pixels lie elsewhere, then adds the thumbnail and the seals.
 */
#include "preview_process/pixels_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "descriptors/unique_fd.h"
#include "descriptors/write_all.h"

namespace {

std::size_t PixelBytes(const PicturePixels& picture) {
    return picture.PixelCount() * (picture.hasAlpha ? 4 : 3);
}

PicturePixelsHeader HeaderOf(int width, int height, bool withAlpha) {
    PicturePixelsHeader header;
    std::memcpy(header.magic, PICTURE_PIXELS_MAGIC, sizeof header.magic);
    header.width = width;
    header.height = height;
    header.hasAlpha = withAlpha ? 1 : 0;
    return header;
}

// `picture`'s header and pixels at the end of `file`, which holds `size` bytes.
bool Append(int file, std::size_t size, const PicturePixels& picture) {
    const PicturePixelsHeader header = HeaderOf(picture.width, picture.height, picture.hasAlpha);
    const std::size_t count = picture.PixelCount();
    // Pixels written through a mapping leave the descriptor's offset at 0, so without the seek a
    // thumbnail would overwrite the picture's header.
    return lseek(file, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size) &&
           WriteAll(file, &header, sizeof header) && WriteAll(file, picture.rgb.get(), 3 * count) &&
           (!picture.hasAlpha || WriteAll(file, picture.alpha.get(), count));
}

}  // namespace

PixelsFile::~PixelsFile() {
    Unmap();
    if (m_file >= 0) close(m_file);
}

void PixelsFile::Unmap() {
    if (m_mapping != nullptr) munmap(m_mapping, m_size);
    m_mapping = nullptr;
}

PixelRoom PixelsFile::Room(int width, int height, bool withAlpha) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One block holds all the planes: 100 by 50 with alpha takes 20000 bytes after the header,
    // 15000 without.
    const std::size_t size = sizeof(PicturePixelsHeader) + count * (withAlpha ? 4 : 3);
    UniqueFd file(memfd_create("pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file.Valid() || ftruncate(file.Get(), static_cast<off_t>(size)) != 0) return {};
    // Shared, since a private mapping would keep the decoder's writes out of the file.
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
    if (mapping == MAP_FAILED) return {};
    const PicturePixelsHeader header = HeaderOf(width, height, withAlpha);
    std::memcpy(mapping, &header, sizeof header);
    std::shared_ptr<PixelsFile> memory(new PixelsFile(file.Release(), mapping, size));
    return {static_cast<unsigned char*>(mapping) + sizeof header, std::move(memory)};
}

int PixelsFile::Sealed(PicturePixels& picture, const PicturePixels& thumbnail) {
    // This reference keeps `own` alive once the picture below gives up its pixels.
    const std::shared_ptr<PixelMemory> memory = picture.memory;
    auto* own = dynamic_cast<PixelsFile*>(memory.get());
    // The file is reused only if it is still mapped, the pixels start right after its header and
    // its size fits the picture exactly; otherwise they are copied.
    const bool inPlace = own != nullptr && own->m_mapping != nullptr &&
                         picture.rgb.get() == static_cast<unsigned char*>(own->m_mapping) +
                                                  sizeof(PicturePixelsHeader) &&
                         own->m_size == sizeof(PicturePixelsHeader) + PixelBytes(picture);
    UniqueFd file;
    std::size_t size = 0;
    if (inPlace) {
        picture = PicturePixels();
        // A file still mapped for writing cannot be sealed against writes.
        own->Unmap();
        file.Reset(own->m_file);
        // The descriptor now belongs to `file`; the destructor would otherwise close it a second
        // time.
        own->m_file = -1;
        size = own->m_size;
    } else {
        file.Reset(memfd_create("pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!file.Valid() || !Append(file.Get(), 0, picture)) return -1;
        size = sizeof(PicturePixelsHeader) + PixelBytes(picture);
        picture = PicturePixels();
    }
    // The thumbnail goes in first, because the seals refuse any later write or growth. The last
    // seal keeps the set of seals itself from changing.
    const bool sealed = (!thumbnail.rgb || Append(file.Get(), size, thumbnail)) &&
                        fcntl(file.Get(), F_ADD_SEALS,
                              F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
    return sealed ? file.Release() : -1;
}
