/*
 * Loads the texture decoder from a shared library when it is first asked for and hands out the
 * function found in it.
 */
#include "preview_process/pictures/texture_plugin.h"

#include <dlfcn.h>

#include <string>

bool IsTextureFormat(PictureFormat format) {
    return format == PictureFormat::DDS || format == PictureFormat::PSD ||
           format == PictureFormat::EXR || format == PictureFormat::HDR;
}

namespace {

TextureDecodeFunction LoadDecoder(const std::string& folder) {
    const std::string path = folder + "/" + TEXTURE_PLUGIN_NAME;
    // Kept for the life of the process.
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) return nullptr;
    return reinterpret_cast<TextureDecodeFunction>(dlsym(plugin, TEXTURE_DECODE_SYMBOL));
}

}  // namespace

TextureDecodeFunction TextureDecoder(const std::string& folder) {
    // Initialised once, even with several threads calling. Later calls ignore `folder`, and a null
    // from a failed load is kept too.
    static const TextureDecodeFunction decode = LoadDecoder(folder);
    return decode;
}
