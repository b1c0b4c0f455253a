#pragma once

#include <cstdint>
#include <string>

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
    // Answers the request waiting on `socket`, granted or refused, when it
    // belongs to decode `id`; false when the message makes no sense, when
    // it is one more than a model may ask for, or when the answer cannot be
    // sent at once.
    bool Serve(int socket, std::uint32_t id);
    // How many files have been granted so far.
    int Granted() const { return m_granted; }

  private:
    UniqueFd m_author;
    std::string m_modelFolder;  // relative to the author folder, with a trailing '/'
    int m_asked = 0;
    int m_requests = 0;  // served, whatever they asked
    int m_granted = 0;
    std::uint64_t m_bytes = 0;
};
