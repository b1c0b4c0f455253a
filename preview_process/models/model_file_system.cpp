/*
 * Answers assimp's requests for files out of memory. Opening a file resolves its name through
 * Bytes, which hands back the model's own buffer or passes a tidied name on to Fetched, where the
 * lookups by bare name and for the model's own picture end too. Fetched keeps every answer, found
 * or not, in m_files, so the same request is not fetched twice.
 */
#include "preview_process/models/model_file_system.h"

#include <assimp/MemoryIOWrapper.h>

#include <algorithm>

#include "preview_shared/preview_protocol.h"

namespace {

// Windows' separators as well as ours; "./" and doubled separators dropped.
// A name that climbs ("../") stays as it is: the window's process decides
// whether it still lies beneath the author folder.
std::string Tidied(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string tidied;
    std::size_t start = 0;
    // A trailing slash gives one last empty part, which is dropped. For example, .\tex//wood.png
    // becomes tex/wood.png.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!tidied.empty()) tidied += '/';
            tidied += part;
        }
        start = end + 1;
    }
    return tidied;
}

}  // namespace

// mainBytes is kept by reference, so it must outlive this object.
ModelFileSystem::ModelFileSystem(std::string mainName, const std::vector<unsigned char>& mainBytes,
                                 SideFileFetch fetch)
    : m_mainName(std::move(mainName)), m_mainBytes(mainBytes), m_fetch(std::move(fetch)) {}

Assimp::IOStream* ModelFileSystem::Open(const char* name, const char* mode) {
    if (std::string(mode).find_first_of("wa+") != std::string::npos) return nullptr;
    const std::vector<unsigned char>* bytes = Bytes(name);
    if (bytes == nullptr) return nullptr;
    // The stream reads the stored bytes in place without owning them. std::map does not move its
    // entries, so later fetches leave them valid.
    return new Assimp::MemoryIOStream(bytes->data(), bytes->size());
}

void ModelFileSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

const std::vector<unsigned char>* ModelFileSystem::Bytes(const std::string& name) const {
    if (name == m_mainName) return &m_mainBytes;
    // The tests below look at the raw name, because tidying drops the leading slash that marks an
    // absolute one.
    const std::string tidied = Tidied(name);
    // Absolute names are the author's own machine's, never the collection's.
    if (tidied.empty() || name[0] == '/' || name[0] == '\\' ||
        (name.size() > 1 && name[1] == ':')) {
        return nullptr;
    }
    return Fetched(SIDE_FILE_AT_PATH, tidied);
}

const std::vector<unsigned char>* ModelFileSystem::Named(const std::string& name) const {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) return nullptr;
    return Fetched(SIDE_FILE_NAMED, name);
}

const std::vector<unsigned char>* ModelFileSystem::ForModel() const {
    return Fetched(SIDE_FILE_FOR_MODEL, std::string());
}

const std::vector<unsigned char>* ModelFileSystem::Fetched(SideFileSearch search,
                                                           const std::string& name) const {
    const auto key = std::make_pair(search, name);
    auto found = m_files.find(key);
    if (found == m_files.end()) {
        std::optional<std::vector<unsigned char>> bytes;
        // Failed fetches count towards the limit too; past it, a new name is recorded as absent
        // without calling m_fetch.
        if (static_cast<int>(m_files.size()) < MAX_MODEL_SIDE_FILES) bytes = m_fetch(search, name);
        found = m_files.emplace(key, std::move(bytes)).first;
    }
    // An empty file still gives a non-null pointer, unlike an absent one.
    return found->second ? &*found->second : nullptr;
}
