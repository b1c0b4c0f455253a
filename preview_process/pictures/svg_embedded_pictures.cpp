/*
 * Finds the "data:" URLs in an SVG's text and compares the pixel count each embedded picture
 * declares with a limit, without decoding the picture itself. WithinAtDepth resolves character
 * references, walks the URLs, has PayloadOf turn each into bytes, and calls itself when those
 * bytes are another SVG. The first refusal at any level refuses the whole document. Searching is
 * done on a lower-case copy, but payloads are cut from the text with its case kept, since base64
 * depends on case.
 */
#include "preview_process/pictures/svg_embedded_pictures.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "preview_process/pictures/picture_signature.h"
#include "preview_process/pictures/picture_size.h"
#include "preview_shared/picture_format.h"

namespace {

// Documents inside documents are looked into this deep; deeper ones are refused.
constexpr int DEEPEST_NESTING = 4;

// Numeric character references (&#97; &#x61;) of ASCII characters as the
// characters: a URL may be written with them.
std::string ResolveCharacterReferences(const std::string& text) {
    std::string resolved;
    resolved.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "&#") == 0) {
            const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
            const std::size_t digits = i + (hex ? 3 : 2);
            const std::size_t end = text.find(';', digits);
            // The length limit keeps a distant semicolon from being taken as this reference's end.
            if (end != std::string::npos && end > digits && end - digits <= 8) {
                char* stop = nullptr;
                const std::string number = text.substr(digits, end - digits);
                const long code = std::strtol(number.c_str(), &stop, hex ? 16 : 10);
                // The number must be read to its last character. For "&#x61;" the digits "61" in
                // base 16 give 97, an "a"; setting `i` to the semicolon lets the loop's own step
                // pass it. Anything else is copied as it stands.
                if (*stop == '\0' && code > 0 && code < 128) {
                    resolved += static_cast<char>(code);
                    i = end;
                    continue;
                }
            }
        }
        resolved += text[i];
    }
    return resolved;
}

bool IsBase64Character(char c) {
    // Whitespace counts because base64 in a document may be broken over lines. The casts are
    // needed: the character functions are undefined for negative values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' ||
           std::isspace(static_cast<unsigned char>(c));
}

// Serves two purposes: it ends a payload that is not base64, and it shows that a supposed header
// is not one.
bool EndsUrl(char c) {
    return c == '"' || c == '\'' || c == ')' || c == '<' || c == '>' ||
           std::isspace(static_cast<unsigned char>(c));
}

// The bytes of the "data:" URL whose media type and parameters run from
// `header` to the comma at `comma`.
std::vector<unsigned char> PayloadOf(const std::string& text, const std::string& header,
                                     std::size_t comma) {
    std::size_t end = comma + 1;
    // The comparison is in lower case, so `header` must come from the lower-case copy, as it does
    // in WithinAtDepth.
    const bool base64 = header.size() >= 7 && header.compare(header.size() - 7, 7, ";base64") == 0;
    while (end < text.size() && (base64 ? IsBase64Character(text[end]) : !EndsUrl(text[end]))) {
        ++end;
    }
    const std::string encoded = text.substr(comma + 1, end - comma - 1);
    std::vector<unsigned char> payload;
    if (base64) {
        gsize size = 0;
        std::unique_ptr<guchar, decltype(&g_free)> decoded(g_base64_decode(encoded.c_str(), &size),
                                                           &g_free);
        if (decoded) payload.assign(decoded.get(), decoded.get() + size);
    } else {
        std::unique_ptr<GBytes, decltype(&g_bytes_unref)> decoded(
            g_uri_unescape_bytes(encoded.c_str(), -1, nullptr, nullptr), &g_bytes_unref);
        // A malformed percent escape gives null here and leaves the payload empty. A valid one
        // such as "%3Csvg" becomes "<svg".
        if (decoded) {
            gsize size = 0;
            const auto* data =
                static_cast<const unsigned char*>(g_bytes_get_data(decoded.get(), &size));
            payload.assign(data, data + size);
        }
    }
    return payload;
}

// `depth` is 0 for the outermost document. SVGs nested at levels 1 to 4 are scanned in turn, and
// one found inside level 4 is refused unread, which bounds the recursion.
bool WithinAtDepth(const std::string& document, long long limit, int depth) {
    const std::string text = ResolveCharacterReferences(document);
    std::string lower(text);
    // Lowering byte by byte keeps the length, so a position found in `lower` is also valid in
    // `text`.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::size_t at = lower.find("data:"); at != std::string::npos;
         at = lower.find("data:", at + 5)) {
        const std::size_t comma = lower.find(',', at);
        // With no comma from here on, no later "data:" can have one either, so the search ends.
        if (comma == std::string::npos) break;
        const std::string header = lower.substr(at + 5, comma - at - 5);
        // Not a URL's media type: the word in running text, say.
        if (header.size() > 200 || std::any_of(header.begin(), header.end(), EndsUrl)) continue;
        const std::vector<unsigned char> payload = PayloadOf(text, header, comma);
        const PictureFormat format = SniffPictureFormat(payload.data(), payload.size());
        // Either sign is enough: content that looks like SVG under another media type, or an SVG
        // media type on content that was not recognised.
        if (format == PictureFormat::SVG || header.rfind("image/svg", 0) == 0) {
            if (depth >= DEEPEST_NESTING ||
                !WithinAtDepth(std::string(payload.begin(), payload.end()), limit, depth + 1)) {
                return false;
            }
            continue;
        }
        if (format == PictureFormat::NONE) {
            // A picture whose size cannot be read first is not decoded.
            if (header.rfind("image/", 0) == 0) return false;
            // Other unrecognised data, such as an embedded font, has no bearing on the limit and
            // is passed over.
            continue;
        }
        const std::optional<long long> declared =
            DeclaredPixels(format, payload.data(), payload.size());
        // A size that cannot be read counts as too large, while one exactly at the limit passes.
        if (!declared || *declared > limit) return false;
    }
    return true;
}

}  // namespace

bool EmbeddedPicturesWithin(const std::string& document, long long limit) {
    return WithinAtDepth(document, limit, 0);
}
