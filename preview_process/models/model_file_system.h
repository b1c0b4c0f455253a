#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

// Where a model's other files come from, in the preview process: the bytes
// of `name` (relative to the model's folder), or nothing when refused.
using SideFileFetch =
    std::function<std::optional<std::vector<unsigned char>>(const std::string& name)>;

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

  private:
    std::string m_mainName;
    const std::vector<unsigned char>& m_mainBytes;
    SideFileFetch m_fetch;
    // Asked for already, found or not; under the names asked for.
    mutable std::map<std::string, std::optional<std::vector<unsigned char>>> m_files;
};
