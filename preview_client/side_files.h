#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "descriptors/unique_fd.h"

// The files a model names (its material library, textures, buffers), opened
// by the window's process for the sandboxed preview process, which can open
// none itself. Only regular files beneath the asset's author folder are
// granted, however the name climbs or whatever links it meets, and only so
// many (MAX_MODEL_SIDE_FILES, MAX_MODEL_SIDE_FILE_BYTES) for one model.
class SideFiles {
  public:
    // For the asset file `assetPath` ("assets/<author>/<folders>/<name>");
    // grants nothing when the path is not of that shape.
    explicit SideFiles(const std::string& assetPath);

    // Opens `name`, relative to the model's folder, or the file beside it
    // whose name differs only in case; -1 when refused.
    int Open(const std::string& name);
    // Opens the file named `name` (in any case) in the folder nearest the
    // author folder's top that holds one, as a texture named by another
    // machine's absolute path is found; -1 when none, or when refused.
    int OpenNamed(const std::string& name);
    // Opens the picture in the model's folder that ModelTextureChoice
    // picks; -1 when none, or when refused.
    int OpenForModel();
    // Answers the request waiting on `socket`, granted or refused, when it
    // belongs to decode `id`; false when the message makes no sense, when
    // it is one more than a model may ask for, or when the answer cannot be
    // sent at once.
    bool Serve(int socket, std::uint32_t id);
    // How many files have been granted so far.
    int Granted() const { return m_granted; }

  private:
    // Opens `path` beneath the author folder when it is a regular file within
    // the limits, counting it; -1 otherwise.
    int Grant(const UniqueFd& found);

    UniqueFd m_author;
    std::string m_modelFolder;  // relative to the author folder, with a trailing '/'
    std::string m_modelStem;    // the model's file name without its extension
    int m_asked = 0;
    int m_requests = 0;  // served, whatever they asked
    int m_granted = 0;
    std::uint64_t m_bytes = 0;
};

// Of the file names in a model's folder, the picture a person would take for
// the texture of the model named `modelStem` (its file name without the
// extension): named after the model ("crate.png"), after the model and a
// role or a common suffix ("crate_diffuse.png", "crate_d.png"), or by a role
// alone ("diffuse.png", "albedo.png", "basecolor.png", "base_color.png",
// "color.png", "col.png", "skin.png"), in that order, any case; among names of one rank,
// the first in byte order. Nothing when none is.
std::optional<std::string> ModelTextureChoice(const std::string& modelStem,
                                              const std::vector<std::string>& names);
