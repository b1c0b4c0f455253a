#pragma once

#include <string>

// True when every picture that `document` embeds as a "data:" URL is one
// whose header could be read and has at most `limit` pixels. Character
// references are resolved first, as the document's reader resolves them, so
// that "d&#97;ta:" is found too.
bool EmbeddedPicturesWithin(const std::string& document, long long limit);
