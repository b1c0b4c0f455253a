#include "catalogue/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <wx/log.h>
#include <wx/strconv.h>

const wxString kAssetsFolder = "assets";

namespace {

// Folders deeper than this below the author folder are opened by their whole
// path, so a deep tree does not hold one open folder per level.
constexpr size_t kHeldLevels = 32;

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

// The identity of the folder open as `fd`, or at `path` when it is not open;
// false when it cannot be read.
bool IdentityOf(int fd, const std::string& path, FolderIdentity& identity) {
    struct stat info;
    if ((fd >= 0 ? fstat(fd, &info) : stat(path.c_str(), &info)) != 0) return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

bool IsHidden(const char* name) {
    return name[0] == '.';
}

// A text's bytes as file names have them. A conversion keeps its result
// inside the string converted, so the listing's threads convert copies only.
std::string FileNameBytes(wxString text) {
    return std::string(text.fn_str());
}

// What the warning shows when the name cannot be decoded: each byte as Latin-1,
// which is enough for the user to find the file.
wxString DisplayName(const std::string& path) {
    return wxString(path.c_str(), wxConvISO8859_1);
}

// Turns a name read from the disk into text. False when the text would not
// name the same file again, so such a file is never listed under a wrong path.
bool DecodeName(const char* bytes, wxString& name) {
    name = wxString(bytes, *wxConvFileName);
    if (name.empty()) return false;
    const wxCharBuffer back = name.mb_str(*wxConvFileName);
    return back.data() != nullptr && std::strcmp(back.data(), bytes) == 0;
}

// How a name read from the disk can be listed.
enum class NameKind { ascii, decoded, unlistable };

// Most names are ASCII without line breaks and need no conversion. Others are
// decoded into `decoded`; when that cannot be done, or the name holds a line
// break, the warning goes to `problems`. The entry's path is only put
// together for the warning.
NameKind ReadName(const std::string& folder, const char* bytes, wxString& decoded,
                  ListingProblems& problems) {
    bool ascii = true, lineBreak = false;
    for (const char* c = bytes; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) ascii = false;
        if (*c == '\r' || *c == '\n') lineBreak = true;
    }
    if (ascii && !lineBreak) return NameKind::ascii;
    const char* reason = nullptr;
    if (!ascii && !DecodeName(bytes, decoded)) {
        reason = "its name is not valid text";
    } else if (lineBreak || decoded.find_first_of(L"\r\n") != wxString::npos) {
        reason = "its name holds a line break";
    }
    if (reason == nullptr) return NameKind::decoded;
    problems.push_back({0, wxString::Format("'%s' is left out of the catalogue because %s.",
                                            DisplayName(folder + '/' + bytes), reason)});
    return NameKind::unlistable;
}

// Appends a name that ReadName accepted.
void AppendName(const char* bytes, NameKind kind, const wxString& decoded, wxString& target) {
    if (kind == NameKind::decoded) {
        target += decoded;
        return;
    }
    for (const char* c = bytes; *c != '\0'; ++c) target += wxUniChar(*c);
}

// Whether entry `name` of the open folder is a folder. The entry type usually
// says; links and file systems without types need a stat, which follows
// links. Whatever is not a folder counts as a file, as in the toolkit's listing.
bool IsFolder(int folder, const char* name, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type == DT_REG) return false;
    struct stat info;
    return fstatat(folder, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// The visible, listable entries of one folder, sorted as their paths sort:
// by name in character order, a folder's name counting with the "/" that its
// paths continue with. Listing each folder in this order lists the whole tree
// sorted, without sorting the paths themselves.
class FolderEntries {
  public:
    struct Entry {
        uint32_t raw;      // the name's bytes on disk, in m_bytes
        uint32_t sortKey;  // the name in UTF-8, in m_bytes (the same for ASCII names)
        uint32_t sortLength;
        int32_t decoded;  // in m_decoded; -1 for an ASCII name
        bool folder;
        bool maybeLink;  // a folder that a link may lead to
    };

    void Add(const char* bytes, NameKind kind, wxString decoded, bool folder, bool maybeLink) {
        Entry entry{Store(bytes, std::strlen(bytes)), 0, 0, -1, folder, maybeLink};
        if (kind == NameKind::decoded) {
            const std::string utf8 = decoded.utf8_string();
            entry.sortKey = Store(utf8.data(), utf8.size());
            entry.sortLength = static_cast<uint32_t>(utf8.size());
            entry.decoded = static_cast<int32_t>(m_decoded.size());
            m_decoded.push_back(std::move(decoded));
        } else {
            entry.sortKey = entry.raw;
            entry.sortLength = static_cast<uint32_t>(std::strlen(bytes));
        }
        m_entries.push_back(entry);
    }

    void Sort() {
        std::sort(m_entries.begin(), m_entries.end(),
                  [this](const Entry& a, const Entry& b) { return Before(a, b); });
    }

    const std::vector<Entry>& Entries() const { return m_entries; }
    const char* Raw(const Entry& entry) const { return m_bytes.data() + entry.raw; }
    NameKind Kind(const Entry& entry) const {
        return entry.decoded < 0 ? NameKind::ascii : NameKind::decoded;
    }
    const wxString& Decoded(const Entry& entry) const {
        static const wxString none;
        return entry.decoded < 0 ? none : m_decoded[entry.decoded];
    }

  private:
    // Keeps `length` bytes and a terminating zero; gives their offset.
    uint32_t Store(const char* bytes, size_t length) {
        const uint32_t offset = static_cast<uint32_t>(m_bytes.size());
        m_bytes.append(bytes, length);
        m_bytes.push_back('\0');
        return offset;
    }

    // UTF-8 bytes sort as their characters do.
    bool Before(const Entry& a, const Entry& b) const {
        const std::string_view keyA(m_bytes.data() + a.sortKey, a.sortLength);
        const std::string_view keyB(m_bytes.data() + b.sortKey, b.sortLength);
        const size_t common = std::min(keyA.size(), keyB.size());
        const int order = keyA.compare(0, common, keyB.substr(0, common));
        if (order != 0) return order < 0;
        if (keyA.size() == keyB.size()) return false;  // one folder holds no two alike
        // One name begins the other: the shorter one's path ends there, or
        // goes on with "/" if it is a folder's.
        if (keyA.size() < keyB.size()) {
            return !a.folder || '/' < static_cast<unsigned char>(keyB[common]);
        }
        return b.folder && static_cast<unsigned char>(keyA[common]) < '/';
    }

    std::string m_bytes;
    std::vector<wxString> m_decoded;
    std::vector<Entry> m_entries;
};

class FileLister {
  public:
    FileLister(ListedFiles& files, ListingProblems& problems)
        : m_files(files), m_problems(problems) {}

    void ListAuthor(const wxString& author) {
        m_path.push_back({-1, FileNameBytes(kAssetsFolder), false, {}});
        const wxString text = kAssetsFolder + '/' + author;
        const std::string path = FileNameBytes(text);
        struct stat info;
        // An author folder may itself be a link, back to "assets" even.
        const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        ListFolder(AT_FDCWD, path.c_str(), path, text, link);
        m_path.clear();
    }

  private:
    struct Level {
        int fd;  // -1 when the folder is not held open
        std::string path;
        bool known;  // whether `identity` has been read
        FolderIdentity identity;
    };

    // Lists the folder that `name` opens relative to `at`, whose whole path
    // is `path` and whose listed text is `text`, and everything below it.
    void ListFolder(int at, const char* name, const std::string& path, const wxString& text,
                    bool maybeLink) {
        const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_problems.push_back({errno, text});
            return;
        }
        // Only a link can lead back to a folder on the current path, so
        // folders are told apart only below one.
        if (maybeLink) ++m_linksOnPath;
        Level level{fd, path, false, {}};
        if (m_linksOnPath > 0) {
            level.known = IdentityOf(fd, path, level.identity);
            if (level.known && IsOnPath(level.identity)) {
                close(fd);
                if (maybeLink) --m_linksOnPath;
                return;
            }
        }
        FolderEntries entries;
        ReadEntries(fd, path, entries);
        entries.Sort();
        const bool hold = m_path.size() <= kHeldLevels;
        if (!hold) {
            close(fd);
            level.fd = -1;
        }
        m_path.push_back(level);

        // Each entry's path is put together in one buffer and copied once.
        wxString entryText = text + '/';
        const size_t folderLength = entryText.length();
        for (const FolderEntries::Entry& entry : entries.Entries()) {
            entryText.Truncate(folderLength);
            const char* raw = entries.Raw(entry);
            AppendName(raw, entries.Kind(entry), entries.Decoded(entry), entryText);
            if (!entry.folder) {
                m_files.push_back(entryText);
                continue;
            }
            const std::string subPath = path + '/' + raw;
            ListFolder(hold ? fd : AT_FDCWD, hold ? raw : subPath.c_str(), subPath, entryText,
                       entry.maybeLink);
        }
        m_path.pop_back();
        if (hold) close(fd);
        if (maybeLink) --m_linksOnPath;
    }

    void ReadEntries(int fd, const std::string& path, FolderEntries& entries) {
        alignas(dirent64) char buffer[32768];
        for (;;) {
            const ssize_t got = getdents64(fd, buffer, sizeof buffer);
            if (got <= 0) return;
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (IsHidden(entry->d_name)) continue;
                wxString decoded;
                const NameKind kind = ReadName(path, entry->d_name, decoded, m_problems);
                if (kind == NameKind::unlistable) continue;
                const bool folder = IsFolder(fd, entry->d_name, entry->d_type);
                entries.Add(entry->d_name, kind, std::move(decoded), folder,
                            folder && entry->d_type != DT_DIR);
            }
        }
    }

    bool IsOnPath(const FolderIdentity& identity) {
        for (Level& ancestor : m_path) {
            if (!ancestor.known) {
                ancestor.known = IdentityOf(ancestor.fd, ancestor.path, ancestor.identity);
            }
            if (ancestor.known && ancestor.identity == identity) return true;
        }
        return false;
    }

    ListedFiles& m_files;
    ListingProblems& m_problems;
    std::vector<Level> m_path;  // "assets" and the folders being listed
    int m_linksOnPath = 0;
};

}  // namespace

bool ListAuthors(wxArrayString& authors) {
    authors.clear();
    const std::string root = FileNameBytes(kAssetsFolder);
    DIR* folder = opendir(root.c_str());
    if (folder == nullptr) return false;
    ListingProblems problems;
    while (const dirent* entry = readdir(folder)) {
        if (IsHidden(entry->d_name)) continue;
        if (!IsFolder(dirfd(folder), entry->d_name, entry->d_type)) continue;
        wxString decoded;
        const NameKind kind = ReadName(root, entry->d_name, decoded, problems);
        if (kind == NameKind::unlistable) continue;
        wxString name;
        AppendName(entry->d_name, kind, decoded, name);
        authors.push_back(name);
    }
    closedir(folder);
    ReportListingProblems(problems);
    authors.Sort();
    return true;
}

void ListAuthorFiles(const wxString& author, ListedFiles& files, ListingProblems& problems) {
    FileLister(files, problems).ListAuthor(author);
}

void ReportListingProblems(const ListingProblems& problems) {
    for (const ListingProblem& problem : problems) {
        if (problem.error != 0) {
            wxLogSysError(problem.error, "Cannot enumerate files in directory '%s'", problem.text);
        } else {
            wxLogWarning("%s", problem.text);
        }
    }
}
