/*
 * Chooses how a file is previewed from its name alone; nothing here opens the file. A path is cut
 * down to its lower-case extension, which is looked up first among pictures, fonts and models,
 * then among sounds and videos, and last in the list of what assimp reads. The other functions
 * sort the formats that result and give a named model format its extension back. The tables are
 * built on first use and not changed afterwards, so calls may come in any order.
 */
#include "preview_shared/picture_format.h"

#include <unordered_map>
#include <unordered_set>

// The match is exact, so the caller must have lowered the case and dropped the period: "png" gives
// PNG, but "PNG" and ".png" are in neither table.
PictureFormat PictureFormatOfExtension(const std::string& extension) {
    // Several extensions may share a format, so the way back from a format is not unique: "psb"
    // and "psd" both give PSD.
    static const std::unordered_map<std::string, PictureFormat> formats = {
        {"png", PictureFormat::PNG},     {"jpg", PictureFormat::JPEG},
        {"jpeg", PictureFormat::JPEG},   {"jpe", PictureFormat::JPEG},
        {"jfif", PictureFormat::JPEG},   {"gif", PictureFormat::GIF},
        {"bmp", PictureFormat::BMP},     {"dib", PictureFormat::BMP},
        {"tif", PictureFormat::TIFF},    {"tiff", PictureFormat::TIFF},
        {"tga", PictureFormat::TGA},     {"tpic", PictureFormat::TGA},
        {"icb", PictureFormat::TGA},     {"vda", PictureFormat::TGA},
        {"vst", PictureFormat::TGA},     {"pcx", PictureFormat::PCX},
        {"pnm", PictureFormat::PNM},     {"pbm", PictureFormat::PNM},
        {"pgm", PictureFormat::PNM},     {"ppm", PictureFormat::PNM},
        {"ico", PictureFormat::ICO},     {"cur", PictureFormat::CUR},
        {"ani", PictureFormat::ANI},     {"iff", PictureFormat::IFF},
        {"lbm", PictureFormat::IFF},     {"ilbm", PictureFormat::IFF},
        {"xpm", PictureFormat::XPM},     {"webp", PictureFormat::WEBP},
        {"svg", PictureFormat::SVG},     {"dds", PictureFormat::DDS},
        {"psd", PictureFormat::PSD},     {"psb", PictureFormat::PSD},
        {"exr", PictureFormat::EXR},     {"hdr", PictureFormat::HDR},
        {"ttf", PictureFormat::FONT},    {"otf", PictureFormat::FONT},
        {"woff", PictureFormat::FONT},   {"woff2", PictureFormat::FONT},
        {"obj", PictureFormat::OBJ},     {"gltf", PictureFormat::GLTF},
        {"glb", PictureFormat::GLB},     {"fbx", PictureFormat::FBX},
        {"dae", PictureFormat::COLLADA}, {"3ds", PictureFormat::THREE_DS},
        {"blend", PictureFormat::BLEND}, {"ply", PictureFormat::PLY},
        {"stl", PictureFormat::STL},     {"x", PictureFormat::DIRECTX},
        {"b3d", PictureFormat::B3D},     {"md2", PictureFormat::MD2},
        {"md3", PictureFormat::MD3},     {"md5mesh", PictureFormat::MD5_MESH},
        {"lwo", PictureFormat::LWO},
    };
    // Sounds and videos: the media control plays them all.
    static const std::unordered_map<std::string, PictureFormat> media = {
        {"wav", PictureFormat::SOUND},  {"ogg", PictureFormat::SOUND},
        {"oga", PictureFormat::SOUND},  {"mp3", PictureFormat::SOUND},
        {"flac", PictureFormat::SOUND}, {"opus", PictureFormat::SOUND},
        {"m4a", PictureFormat::SOUND},  {"aac", PictureFormat::SOUND},
        {"aif", PictureFormat::SOUND},  {"aiff", PictureFormat::SOUND},
        {"wma", PictureFormat::SOUND},  {"mid", PictureFormat::SOUND},
        {"midi", PictureFormat::SOUND}, {"mod", PictureFormat::SOUND},
        {"xm", PictureFormat::SOUND},   {"s3m", PictureFormat::SOUND},
        {"it", PictureFormat::SOUND},   {"spx", PictureFormat::SOUND},
        {"ogv", PictureFormat::VIDEO},  {"webm", PictureFormat::VIDEO},
        {"mkv", PictureFormat::VIDEO},  {"mp4", PictureFormat::VIDEO},
        {"m4v", PictureFormat::VIDEO},  {"avi", PictureFormat::VIDEO},
        {"mov", PictureFormat::VIDEO},  {"mpg", PictureFormat::VIDEO},
    };
    // The named formats go before assimp's list, so that "fbx" stays FBX even where assimp lists
    // it too, and does not become OTHER_MODEL.
    const auto found = formats.find(extension);
    if (found != formats.end()) return found->second;
    const auto medium = media.find(extension);
    if (medium != media.end()) return medium->second;
    // Irrlicht's scenes are XML, and so are settings files by the thousand:
    // only ".irr" names those scenes here.
    return extension != "xml" && IsAssimpExtension(extension) ? PictureFormat::OTHER_MODEL
                                                              : PictureFormat::NONE;
}

// Answers from the list alone: an extension that PictureFormatOfExtension turns down, or gives a
// format of its own, is still true here when the list has it.
bool IsAssimpExtension(const std::string& extension) {
    static const std::unordered_set<std::string> extensions = {
#include "assimp_extensions.inc"
    };
    return extensions.count(extension) != 0;
}

std::string ExtensionOfPath(const std::string& path) {
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const std::size_t dot = path.rfind('.');
    // One test covers two cases. In "a.b/file" the period at 1 lies before the name, which starts
    // at 4; in "s/.ogg" it is the name's own first character, at 2. In "s/a.ogg" it is at 3, past
    // the start, and "ogg" follows. A name that ends in its period gets through and yields an
    // empty string.
    if (dot == std::string::npos || dot <= nameStart) return std::string();
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 characters stay as
        // they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

PictureFormat PictureFormatOfPath(const std::string& path) {
    const std::string extension = ExtensionOfPath(path);
    // A name without an extension is NONE without a lookup, whatever the lists hold.
    return extension.empty() ? PictureFormat::NONE : PictureFormatOfExtension(extension);
}

bool IsThumbnailOnlyFormat(PictureFormat format) {
    return format == PictureFormat::SOUND || format == PictureFormat::VIDEO;
}

bool IsModelFormat(PictureFormat format) {
    // OTHER_MODEL needs its own test, since ModelExtension has no text for it. Reading the first
    // character relies on ModelExtension never returning null.
    return format == PictureFormat::OTHER_MODEL || ModelExtension(format)[0] != '\0';
}

// A new model format needs a case here as well as a table entry, or IsModelFormat takes it for no
// model. Each text leads back to its format through PictureFormatOfExtension.
const char* ModelExtension(PictureFormat format) {
    switch (format) {
        case PictureFormat::OBJ:
            return "obj";
        case PictureFormat::GLTF:
            return "gltf";
        case PictureFormat::GLB:
            return "glb";
        case PictureFormat::FBX:
            return "fbx";
        case PictureFormat::COLLADA:
            return "dae";
        case PictureFormat::THREE_DS:
            return "3ds";
        case PictureFormat::BLEND:
            return "blend";
        case PictureFormat::PLY:
            return "ply";
        case PictureFormat::STL:
            return "stl";
        case PictureFormat::DIRECTX:
            return "x";
        case PictureFormat::B3D:
            return "b3d";
        case PictureFormat::MD2:
            return "md2";
        case PictureFormat::MD3:
            return "md3";
        case PictureFormat::MD5_MESH:
            return "md5mesh";
        case PictureFormat::LWO:
            return "lwo";
        default:
            return "";
    }
}
