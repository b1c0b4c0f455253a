#pragma once

#include <string>

// What the preview makes of a file, by its extension (lower case, no period).
// The order is the preview's preference when no priority names a file:
// models first, since a picture of a model's name beside it is mostly its
// texture, which the model's drawing shows too.
enum class PreviewKind { Model, Picture, Video, Sound, Font, None };

PreviewKind PreviewKindOfExtension(const std::string& extension);
