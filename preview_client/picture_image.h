#pragma once

#include <memory>

#include <wx/image.h>

#include "preview_shared/picture_pixels.h"

// The toolkit's image of decoded pixels, owning what it shows: malloc's
// memory taken over without a copy, a memory file's copied. An invalid
// image when the toolkit cannot hold it.
wxImage ImageOfPixels(PicturePixels&& pixels);

// A picture shown straight from the memory file that the preview process
// decoded it into: the toolkit's image over the mapped pages, and what keeps
// them mapped, which must outlive the image and every copy of it. Pixels
// of malloc's are taken over as ImageOfPixels takes them, with no memory.
struct MappedImage {
    wxImage image;
    std::shared_ptr<PixelMemory> memory;
};
MappedImage MappedImageOfPixels(PicturePixels&& pixels);
