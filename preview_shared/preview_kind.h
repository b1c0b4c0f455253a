#pragma once

#include <string>

// What the preview makes of a file, by its extension (lower case, no period).
// The order is the preview's preference when no priority names a file.
enum class PreviewKind { PICTURE, MODEL, VIDEO, SOUND, FONT, NONE };

PreviewKind PreviewKindOfExtension(const std::string& extension);
