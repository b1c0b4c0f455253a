#pragma once

#include <wx/image.h>

#include "preview_shared/picture_pixels.h"

// The toolkit's image of decoded pixels, taking their memory over without a
// copy; an invalid image when the toolkit cannot hold it.
wxImage ImageOfPixels(PicturePixels&& pixels);
