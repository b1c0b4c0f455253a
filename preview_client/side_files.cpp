/*
 * Finds the files a model refers to and hands them over a socket as open descriptors. The
 * constructor splits the asset's path into the author folder, kept open, and the model's folder
 * within it. Serve reads one request, has Open resolve the name against both, and sends the
 * answer. The counts of requests, names and bytes carry over between calls, so one object stands
 * for one model.
 */
#include "preview_client/side_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstring>

#include "descriptors/regular_file.h"
#include "preview_shared/preview_protocol.h"

namespace {

int OpenBeneath(int folder, const std::string& path, std::uint64_t flags) {
    open_how how{};
    how.flags = flags | O_CLOEXEC;  // openat2 refuses O_PATH with any other flag
    // The kernel applies this while it walks the path, so "..", an absolute name or a link that
    // leaves `folder` makes the open fail.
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
    // Without a slash, npos + 1 wraps to 0: the name is then the whole path and the folder part is
    // empty.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    // On success the listing owns the descriptor and closedir closes it; a failed open passes -1,
    // which gives a null listing.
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

}  // namespace

SideFiles::SideFiles(const std::string& assetPath) {
    const std::string prefix = "assets/";
    const std::size_t authorEnd = assetPath.find('/', prefix.size());
    if (assetPath.compare(0, prefix.size(), prefix) != 0 || authorEnd == std::string::npos ||
        authorEnd == prefix.size()) {
        return;
    }
    const std::size_t nameStart = assetPath.rfind('/') + 1;
    // For "assets/ann/trees/oak.obj" authorEnd is 10 and nameStart 17, which leaves "trees/"; a
    // model directly in the author folder gets an empty string.
    m_modelFolder = assetPath.substr(authorEnd + 1, nameStart - authorEnd - 1);
    m_author.Reset(open(assetPath.substr(0, authorEnd).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

int SideFiles::Open(const std::string& name) {
    if (!m_author.Valid() || m_asked >= MAX_MODEL_SIDE_FILES) return -1;
    // Counted before the checks, so refused names use up the allowance too.
    ++m_asked;
    // A NUL inside the name would cut the path short at c_str().
    if (name.empty() || name.find('\0') != std::string::npos) return -1;
    std::string path = m_modelFolder + name;
    // O_PATH only locates the file: a FIFO or device is not opened by it, so it cannot block here.
    UniqueFd found(OpenBeneath(m_author.Get(), path, O_PATH));
    if (!found.Valid() && errno == ENOENT) {
        path = NameInOtherCase(m_author.Get(), path);
        if (path.empty()) return -1;
        found.Reset(OpenBeneath(m_author.Get(), path, O_PATH));
    }
    struct stat info;
    UniqueFd file(found.Valid() ? OpenPlaceForReading(found.Get(), info) : -1);
    // m_bytes grows only by sizes that passed this test, so the subtraction cannot wrap below
    // zero.
    if (!file.Valid() ||
        static_cast<std::uint64_t>(info.st_size) > MAX_MODEL_SIDE_FILE_BYTES - m_bytes) {
        return -1;
    }
    m_bytes += static_cast<std::uint64_t>(info.st_size);
    ++m_granted;
    return file.Release();
}

bool SideFiles::Serve(int socket, std::uint32_t id) {
    PreviewFileRequest request;
    int attached = -1;
    const ssize_t size = ReceiveWithDescriptor(socket, &request, sizeof request, attached);
    UniqueFd unexpected(attached);
    const std::size_t header = sizeof request.id;
    if (size < static_cast<ssize_t>(header) || unexpected.Valid()) return false;
    if (++m_requests > MAX_MODEL_SIDE_FILES) return false;  // a process asking on and on
    UniqueFd file;
    // A request left over from another decode is refused under its own id, without using up a name
    // in Open.
    if (request.id == id) {
        file.Reset(Open(std::string(request.path, static_cast<std::size_t>(size) - header)));
    }
    const PreviewFileAnswer answer{request.id, file.Valid() ? 1 : 0};
    return SendWithDescriptor(socket, &answer, sizeof answer, file.Get());
}
