#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include "preview_shared/preview_protocol.h"

// Where a model's other files come from, in the preview process: the bytes
// of the file `name` names as `search` says, or nothing when refused.
using SideFileFetch = std::function<std::optional<std::vector<unsigned char>>(
    SideFileSearch search, const std::string& name)>;

// What assimp reads a model through: the model's own file from memory, under
// `mainName`, and every other file it names fetched once, within
// MAX_MODEL_SIDE_FILES asks. Nothing is written.
class ModelFileSystem : public Assimp::IOSystem {
  public:
    ModelFileSystem(std::string mainName, const std::vector<unsigned char>& mainBytes,
                    SideFileFetch fetch);

    bool Exists(const char* name) const override { return Bytes(name) != nullptr; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* name, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    // The bytes of the file `name` names, nullptr when there are none.
    const std::vector<unsigned char>* Bytes(const std::string& name) const;
    // The bytes of the file named `name` (no folder) anywhere beneath the
    // author folder, nullptr when there is none.
    const std::vector<unsigned char>* Named(const std::string& name) const;
    // The bytes of the picture beside the model that names itself its
    // texture (SIDE_FILE_FOR_MODEL), nullptr when there is none.
    const std::vector<unsigned char>* ForModel() const;

  private:
    std::string m_mainName;
    const std::vector<unsigned char>& m_mainBytes;
    SideFileFetch m_fetch;
    // Asks once for what `search` and `name` say, within MAX_MODEL_SIDE_FILES.
    const std::vector<unsigned char>* Fetched(SideFileSearch search, const std::string& name) const;

    // Asked for already, found or not; by search and name.
    mutable std::map<std::pair<SideFileSearch, std::string>,
                     std::optional<std::vector<unsigned char>>>
        m_files;
};
