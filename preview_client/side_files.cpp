/*
 * Opens files beside a model on behalf of another process, which asks over a socket and gets back
 * a descriptor or a refusal. The constructor splits the asset path and holds the author folder
 * open; lookups start from that descriptor, so they cannot leave the folder. Serve reads one
 * request and passes it to Open, OpenNamed or OpenForModel, which find a file by path, by name or
 * by likeness to the model's name. What they find goes through Grant, which checks and counts it.
 * The counters last as long as the object, so the limits cover one model as a whole.
 */
#include "preview_client/side_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "descriptors/regular_file.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/preview_protocol.h"

namespace {

// Returns a descriptor the caller must close, or -1 with errno set, which Open reads to tell a
// missing file from a refused one.
int OpenBeneath(int folder, const std::string& path, std::uint64_t flags) {
    open_how how{};
    how.flags = flags | O_CLOEXEC;  // openat2 refuses O_PATH with any other flag
    // The kernel checks this at each step of the walk: an absolute path, a ".." that climbs above
    // `folder` or a link leading out fails, while links that stay inside still work.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
        fd = syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
}

// The name in `path`'s folder that differs from its last part only in
// case, as old formats' upper-case names of lower-case files do; empty when
// there is none.
std::string NameInOtherCase(int author, const std::string& path) {
    // Without a slash, npos + 1 wraps to 0, so the name below is the whole path and the prefix put
    // before a found entry is empty.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    DIR* listing = fdopendir(OpenBeneath(author, folder, O_RDONLY | O_DIRECTORY));
    if (listing == nullptr) return "";
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = path.substr(0, slash + 1) + entry->d_name;
            break;
        }
    }
    closedir(listing);
    return found;
}

// How far a search by name looks: folders deep, and entries read in all.
constexpr int DEEPEST_SEARCH = 12;
// Compared after a whole folder has been looked through, so a match in the folder that passes this
// number is still found.
constexpr int MOST_ENTRIES_SEARCHED = 20000;

// Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8, stay as
// they are.
std::string LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The names in the folder `folder` (relative to the author folder), with
// whether each is a folder; links are neither followed nor listed.
std::vector<std::pair<std::string, bool>> Listing(int author, const std::string& folder) {
    std::vector<std::pair<std::string, bool>> entries;
    const int fd = OpenBeneath(author, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (listing == nullptr) {
        // fdopendir takes over the descriptor only when it succeeds, and closedir then closes it;
        // after a failure it is still ours to close.
        if (fd >= 0) close(fd);
        return entries;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        // Some file systems don't give the type in the entry, so it is asked for without following
        // a link.
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            // DT_LNK here stands for whatever is neither a folder nor a regular file, so that the
            // test below drops sockets, pipes and devices too.
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
        }
        if (type == DT_DIR || type == DT_REG) entries.emplace_back(name, type == DT_DIR);
    }
    closedir(listing);
    return entries;
}

bool IsPictureName(const std::string& name) {
    const PictureFormat format = PictureFormatOfPath(name);
    return format != PictureFormat::NONE && !IsModelFormat(format) &&
           format != PictureFormat::FONT && !IsThumbnailOnlyFormat(format);
}

}  // namespace

namespace {

// How a person would rank the picture named `stem` as the texture of the
// model named `model` (both lower case): 0 the model's own name, 1 its name
// and a role or a suffix, 2 a role alone, 3 not at all.
int TextureRank(const std::string& stem, const std::string& model) {
    // "skin" as the Cube engines' games name their models' pictures.
    static const char* const roles[] = {"diffuse", "albedo", "basecolor", "base_color",
                                        "color",   "col",    "skin"};
    // These count only after the model's name: "crate_d" ranks 1 for "crate", but "d" alone ranks
    // 3.
    static const char* const suffixes[] = {"d", "diff"};
    // With an empty model name, a stem of "" would rank 0 and "_color" would rank 1.
    if (!model.empty()) {
        if (stem == model) return 0;
        for (const char* ending : roles) {
            if (stem == model + "_" + ending) return 1;
        }
        for (const char* ending : suffixes) {
            if (stem == model + "_" + ending) return 1;
        }
    }
    for (const char* role : roles) {
        if (stem == role) return 2;
    }
    return 3;
}

}  // namespace

std::optional<std::string> ModelTextureChoice(const std::string& modelStem,
                                              const std::vector<std::string>& names) {
    const std::string model = LowerCase(modelStem);
    std::optional<std::string> best;
    // Rank 3 means no match, so a name must rank lower to become the first choice. For "Crate",
    // the names "color.png", "crate_d.png" and "Crate_Diffuse.png" rank 2, 1 and 1; the last wins,
    // because 'C' sorts before 'c'.
    int bestRank = 3;
    for (const std::string& name : names) {
        if (!IsPictureName(name)) continue;
        const int rank = TextureRank(LowerCase(name.substr(0, name.rfind('.'))), model);
        if (rank < bestRank || (rank == bestRank && best && name < *best)) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

SideFiles::SideFiles(const std::string& assetPath) {
    const std::string prefix = "assets/";
    const std::size_t authorEnd = assetPath.find('/', prefix.size());
    // Returning here leaves m_author invalid, which each of the opening methods takes as a
    // refusal.
    if (assetPath.compare(0, prefix.size(), prefix) != 0 || authorEnd == std::string::npos ||
        authorEnd == prefix.size()) {
        return;
    }
    const std::size_t nameStart = assetPath.rfind('/') + 1;
    // "assets/author/props/crate.obj" gives the folder "props/" and the stem "crate";
    // "assets/author/crate.obj" gives an empty folder, so a name can be appended directly in both
    // cases.
    m_modelFolder = assetPath.substr(authorEnd + 1, nameStart - authorEnd - 1);
    const std::string name = assetPath.substr(nameStart);
    m_modelStem = name.substr(0, name.rfind('.'));
    m_author.Reset(open(assetPath.substr(0, authorEnd).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

int SideFiles::Open(const std::string& name) {
    if (!m_author.Valid() || m_asked >= MAX_MODEL_SIDE_FILES) return -1;
    // Counted before the name is looked at, so failed lookups use up the allowance as well.
    ++m_asked;
    // c_str() would end the path at a NUL, and a different file from the one named would be looked
    // up.
    if (name.empty() || name.find('\0') != std::string::npos) return -1;
    std::string path = m_modelFolder + name;
    UniqueFd found(OpenBeneath(m_author.Get(), path, O_PATH));
    // Only a missing file gets a second try; a path refused for climbing out fails with another
    // errno. The folders in the path must match in case, as only the last part is compared
    // loosely.
    if (!found.Valid() && errno == ENOENT) {
        path = NameInOtherCase(m_author.Get(), path);
        if (path.empty()) return -1;
        found.Reset(OpenBeneath(m_author.Get(), path, O_PATH));
    }
    return Grant(found);
}

int SideFiles::OpenNamed(const std::string& name) {
    if (!m_author.Valid() || m_asked >= MAX_MODEL_SIDE_FILES) return -1;
    ++m_asked;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return -1;
    }
    // Breadth first, each folder's names in byte order: the same file every time.
    std::vector<std::string> folders = {""};
    int searched = 0;
    for (int depth = 0; depth <= DEEPEST_SEARCH && !folders.empty(); ++depth) {
        std::vector<std::string> deeper;
        for (const std::string& folder : folders) {
            auto entries = Listing(m_author.Get(), folder.empty() ? "." : folder);
            std::sort(entries.begin(), entries.end());
            searched += static_cast<int>(entries.size());
            for (const auto& [entry, isFolder] : entries) {
                if (isFolder) {
                    // The trailing '/' lets the next level append entry names directly.
                    deeper.push_back(folder + entry + "/");
                } else if (strcasecmp(entry.c_str(), name.c_str()) == 0) {
                    // The first match settles the search, even when Grant refuses it.
                    return Grant(UniqueFd(OpenBeneath(m_author.Get(), folder + entry, O_PATH)));
                }
            }
            if (searched > MOST_ENTRIES_SEARCHED) return -1;
        }
        folders = std::move(deeper);
    }
    return -1;
}

int SideFiles::OpenForModel() {
    if (!m_author.Valid() || m_asked >= MAX_MODEL_SIDE_FILES) return -1;
    ++m_asked;
    std::vector<std::string> names;
    // An empty path cannot be opened, so the author folder itself is named ".".
    for (const auto& [entry, isFolder] :
         Listing(m_author.Get(), m_modelFolder.empty() ? "." : m_modelFolder)) {
        if (!isFolder) names.push_back(entry);
    }
    const std::optional<std::string> chosen = ModelTextureChoice(m_modelStem, names);
    if (!chosen) return -1;
    return Grant(UniqueFd(OpenBeneath(m_author.Get(), m_modelFolder + *chosen, O_PATH)));
}

int SideFiles::Grant(const UniqueFd& found) {
    struct stat info;
    UniqueFd file(found.Valid() ? OpenPlaceForReading(found.Get(), info) : -1);
    // The order matters: `info` is read only once the file is known to be open. Subtracting cannot
    // wrap, since m_bytes never passes the limit: with a limit of 100 and 70 granted, a file of 30
    // passes and one of 31 is refused.
    if (!file.Valid() ||
        static_cast<std::uint64_t>(info.st_size) > MAX_MODEL_SIDE_FILE_BYTES - m_bytes) {
        return -1;
    }
    m_bytes += static_cast<std::uint64_t>(info.st_size);
    ++m_granted;
    // Ownership passes to the caller. Closing the file later gives nothing back to the limits.
    return file.Release();
}

bool SideFiles::Serve(int socket, std::uint32_t id) {
    PreviewFileRequest request;
    int attached = -1;
    const ssize_t size = ReceiveWithDescriptor(socket, &request, sizeof request, attached);
    // Takes ownership at once, so a descriptor sent along uninvited is closed on every return.
    UniqueFd unexpected(attached);
    const std::size_t header = offsetof(PreviewFileRequest, path);
    if (size < static_cast<ssize_t>(header) || unexpected.Valid()) return false;
    // Counts requests for other decodes too, which m_asked misses because they never reach an
    // opening method.
    if (++m_requests > MAX_MODEL_SIDE_FILES) return false;  // a process asking on and on
    // The length comes from the bytes received, so the path needs no terminating NUL.
    const std::string path(request.path, static_cast<std::size_t>(size) - header);
    UniqueFd file;
    // A request with another id is still answered, as refused, and the exchange goes on; an
    // unknown search ends it.
    if (request.id == id) {
        switch (request.search) {
            case SIDE_FILE_AT_PATH:
                file.Reset(Open(path));
                break;
            case SIDE_FILE_NAMED:
                file.Reset(OpenNamed(path));
                break;
            case SIDE_FILE_FOR_MODEL:
                if (path.empty()) file.Reset(OpenForModel());
                break;
            default:
                return false;
        }
    }
    const PreviewFileAnswer answer{request.id, file.Valid() ? 1 : 0};
    return SendWithDescriptor(socket, &answer, sizeof answer, file.Get());
}
