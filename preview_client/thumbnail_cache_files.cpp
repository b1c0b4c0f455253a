/*
 * Names, writes and checks the PNG files of the thumbnail cache. A key made from a file's path and
 * status gives both the file name, by hashing the URI, and the texts stored inside.
 * WriteCachedThumbnail encodes in memory and renames a finished temporary file into place;
 * ThumbnailRecords reads the texts back and compares them with a key. The failure mark takes the
 * same writing path with a single pixel.
 */
#include "preview_client/thumbnail_cache_files.h"

#include <fcntl.h>
#include <glib.h>
#include <spng.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "descriptors/read_all.h"
#include "descriptors/write_all.h"

namespace {

// Thumbnails are small: anything bigger is no thumbnail of ours to trust.
constexpr std::size_t MAX_THUMBNAIL_FILE_BYTES = 16u << 20;

std::string CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, since it would make the cache depend on the working
    // folder.
    if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/thumbnails";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.cache/thumbnails";
}

const char* FolderName(ThumbnailSize size) {
    switch (size) {
        case ThumbnailSize::NORMAL:
            return "normal";
        case ThumbnailSize::LARGE:
            return "large";
        case ThumbnailSize::X_LARGE:
            return "x-large";
        case ThumbnailSize::XX_LARGE:
            return "xx-large";
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets the
    // compiler point out a size added without a folder.
    return "normal";
}

std::string Md5Name(const std::string& uri) {
    std::unique_ptr<gchar, decltype(&g_free)> md5(
        g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1), g_free);
    // 32 hexadecimal digits and the ending; GLib allocated the digits, so g_free releases them.
    return std::string(md5.get()) + ".png";
}

using Spng = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// Makes each missing folder of `path`, mode 0700.
bool MakeFoldersFor(const std::string& path) {
    // The search starts at index 1, past the leading slash, and stops at the last one:
    // "/h/.cache/thumbnails/large/x.png" makes "/h" up to "/h/.cache/thumbnails/large", but not
    // the file. Folders that exist keep their mode.
    for (std::size_t slash = 0; (slash = path.find('/', slash + 1)) != std::string::npos;) {
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Writing and checking both use this form, so equal numbers give equal texts.
std::string Text(long long value) {
    return std::to_string(value);
}

// The encoder keeps `value`'s characters, not a copy: they must outlive the encoding.
void AddText(std::vector<spng_text>& texts, const char* keyword, const std::string& value) {
    spng_text text{};
    // The keyword is copied into the struct's own array and cut to fit, unlike the value.
    std::snprintf(text.keyword, sizeof text.keyword, "%s", keyword);
    text.type = SPNG_TEXT;
    text.length = value.size();
    text.text = const_cast<char*>(value.c_str());
    texts.push_back(text);
}

}  // namespace

bool WriteCachedThumbnail(const std::string& path, const ThumbnailKey& key, int width, int height,
                          const std::uint8_t* rgb, const std::uint8_t* alpha) {
    // The sign check must come before the casts below, where a negative side would turn into a
    // huge count.
    if (width <= 0 || height <= 0 || !MakeFoldersFor(path)) return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rows(count * (alpha != nullptr ? 4 : 3));
    for (std::size_t i = 0; i < count; ++i) {
        // Colour and alpha arrive as separate planes and the PNG wants them interleaved: with
        // alpha, pixel 2 starts at byte 8 and takes rgb[6] to rgb[8] and alpha[2].
        const std::size_t at = i * (alpha != nullptr ? 4 : 3);
        rows[at] = rgb[3 * i];
        rows[at + 1] = rgb[3 * i + 1];
        rows[at + 2] = rgb[3 * i + 2];
        if (alpha != nullptr) rows[at + 3] = alpha[i];
    }
    Spng encoder(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!encoder) return false;
    // Has the encoder collect the PNG in memory, so nothing touches the disk until the whole
    // picture is encoded.
    spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type =
        alpha != nullptr ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    // Named variables rather than temporaries, because `texts` points into them until the encoding
    // is done.
    const std::string mtime = Text(key.mtime), size = Text(key.size), software = "Brindlemark";
    std::vector<spng_text> texts;
    AddText(texts, "Thumb::URI", key.uri);
    AddText(texts, "Thumb::MTime", mtime);
    AddText(texts, "Thumb::Size", size);
    AddText(texts, "Software", software);
    // Header and texts must be set before the encoding, which writes them out;
    // SPNG_ENCODE_FINALIZE also ends the PNG, so the buffer is complete.
    if (spng_set_ihdr(encoder.get(), &header) != 0 ||
        spng_set_text(encoder.get(), texts.data(), static_cast<std::uint32_t>(texts.size())) != 0 ||
        spng_encode_image(encoder.get(), rows.data(), rows.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
        return false;
    }
    std::size_t length = 0;
    int error = 0;
    // The call passes ownership of the buffer to the caller, hence a separate free beside the
    // encoder's.
    std::unique_ptr<void, decltype(&std::free)> png(
        spng_get_png_buffer(encoder.get(), &length, &error), std::free);
    if (!png || error != 0) return false;
    // mkstemp makes the file with mode 0600, as the cache asks.
    std::string temporary = path + ".XXXXXX";
    // The X's are replaced in `temporary` itself, so the later rename and unlink use the real
    // name. Being in the target's folder keeps the rename within one file system, where it
    // replaces the old file in one step and readers see either the old or the new one.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, png.get(), length);
    // Closed even after a failed write, and checked because some file systems report a write error
    // only here.
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

ThumbnailSize ThumbnailSizeForPane(int width, int height) {
    // A 300×200 pane has a longest side of 300, past 256, and gets X_LARGE; a side above 1024
    // still gets XX_LARGE, which is then smaller than the pane.
    const int side = width > height ? width : height;
    for (ThumbnailSize size :
         {ThumbnailSize::NORMAL, ThumbnailSize::LARGE, ThumbnailSize::X_LARGE}) {
        if (side <= static_cast<int>(size)) return size;
    }
    return ThumbnailSize::XX_LARGE;
}

std::optional<ThumbnailKey> ThumbnailKeyOf(const std::string& absolutePath,
                                           const struct stat& info) {
    // GLib escapes the path and returns null for one that is not absolute.
    std::unique_ptr<gchar, decltype(&g_free)> uri(
        g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr), g_free);
    if (!uri) return std::nullopt;
    // Whole seconds: the fraction is dropped, as Thumb::MTime holds none.
    return ThumbnailKey{uri.get(), static_cast<long long>(info.st_mtim.tv_sec),
                        static_cast<long long>(info.st_size)};
}

std::string CachedThumbnailPath(const ThumbnailKey& key, ThumbnailSize size) {
    return CacheFolder() + "/" + FolderName(size) + "/" + Md5Name(key.uri);
}

std::string FailedThumbnailPath(const ThumbnailKey& key) {
    // The version is joined in as a string literal, so another version keeps its marks in a folder
    // of its own.
    return CacheFolder() + "/fail/brindlemark-" BRINDLEMARK_VERSION "/" + Md5Name(key.uri);
}

bool ThumbnailRecords(int fd, const ThumbnailKey& key) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(fd, MAX_THUMBNAIL_FILE_BYTES, bytes)) return false;
    Spng decoder(spng_ctx_new(0), spng_ctx_free);
    std::uint32_t count = 0;
    // The limits are 1 MiB for one chunk and 4 MiB for those kept, so compressed texts cannot
    // unpack without bound. The first spng_get_text only counts; a file with no texts, or more
    // than 64, does not match.
    if (!decoder || spng_set_png_buffer(decoder.get(), bytes.data(), bytes.size()) != 0 ||
        spng_set_chunk_limits(decoder.get(), 1u << 20, 4u << 20) != 0 ||
        spng_get_text(decoder.get(), nullptr, &count) != 0 || count == 0 || count > 64) {
        return false;
    }
    std::vector<spng_text> texts(count);
    if (spng_get_text(decoder.get(), texts.data(), &count) != 0) return false;
    // Size starts as true because its text is optional, while a missing URI or time must fail.
    // When a keyword is repeated, the last one decides.
    bool uri = false, mtime = false, size = true;
    for (const spng_text& text : texts) {
        // The texts still belong to the decoder, which has to outlive this loop; `value` is a copy
        // taken by length.
        const std::string keyword = text.keyword, value(text.text, text.length);
        if (keyword == "Thumb::URI") uri = value == key.uri;
        if (keyword == "Thumb::MTime") mtime = value == Text(key.mtime);
        if (keyword == "Thumb::Size") size = value == Text(key.size);
    }
    return uri && mtime && size;
}

bool WriteFailedThumbnail(const ThumbnailKey& key) {
    // One fully transparent pixel: what matters is the texts, which tie the mark to the file's
    // time and size.
    const std::uint8_t pixel[3] = {0, 0, 0}, clear[1] = {0};
    return WriteCachedThumbnail(FailedThumbnailPath(key), key, 1, 1, pixel, clear);
}
