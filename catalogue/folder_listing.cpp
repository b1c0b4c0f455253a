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
#include <unordered_map>
#include <vector>

#include <wx/log.h>
#include <wx/strconv.h>

const wxString ASSETS_FOLDER = "assets";

namespace {

// Folders deeper than this below the author folder are opened by their whole
// path, so a deep tree does not hold one open folder per level.
constexpr size_t HELD_LEVELS = 32;

// A folder listed within the author, the first way the listing reached it.
struct ListedFolder {
    dev_t device;
    // False for a folder with no link on its path, known by the inode its
    // entry gave: its device is read only if a link may lead to it.
    bool deviceKnown;
    std::string path;  // as opened, for the warning and for reading its device
};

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

// A path as the user knows it: decoded as file names are, else as DisplayName.
wxString PathText(const std::string& path) {
    const wxString text(path.c_str(), *wxConvFileName);
    return text.empty() && !path.empty() ? DisplayName(path) : text;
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
enum class NameKind { ASCII, DECODED, UNLISTABLE };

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
    if (ascii && !lineBreak) return NameKind::ASCII;
    const char* reason = nullptr;
    if (!ascii && !DecodeName(bytes, decoded)) {
        reason = "its name is not valid text";
    } else if (lineBreak || decoded.find_first_of(L"\r\n") != wxString::npos) {
        reason = "its name holds a line break";
    }
    if (reason == nullptr) return NameKind::DECODED;
    problems.push_back(wxString::Format("'%s' is left out of the catalogue because %s.",
                                        DisplayName(folder + '/' + bytes), reason));
    return NameKind::UNLISTABLE;
}

// Appends a name that ReadName accepted.
void AppendName(const char* bytes, NameKind kind, const wxString& decoded, wxString& target) {
    if (kind == NameKind::DECODED) {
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
        ino_t inode;     // as the folder's entry gives it
    };

    void Add(const char* bytes, NameKind kind, wxString decoded, bool folder, bool maybeLink,
             ino_t inode) {
        Entry entry{Store(bytes, std::strlen(bytes)), 0, 0, -1, folder, maybeLink, inode};
        if (kind == NameKind::DECODED) {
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
        return entry.decoded < 0 ? NameKind::ASCII : NameKind::DECODED;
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
    FileLister(ListedFiles& files, ListingProblems& problems, const ListingControl& control)
        : m_files(files), m_problems(problems), m_control(control) {}

    // False when the control ended the listing early.
    bool ListAuthor(const wxString& author) {
        // "assets" counts as listed: a link back to it would list every author again.
        const std::string root = FileNameBytes(ASSETS_FOLDER);
        struct stat info;
        if (stat(root.c_str(), &info) == 0) {
            m_listed.emplace(info.st_ino, ListedFolder{info.st_dev, true, root});
        }
        const wxString text = ASSETS_FOLDER + '/' + author;
        const std::string path = FileNameBytes(text);
        // An author folder may itself be a link, back to "assets" even.
        const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        ListFolder(AT_FDCWD, path.c_str(), path, text, link, 0);
        return !m_stopped;
    }

  private:
    // Entries and folders between two calls of the control's keepGoing.
    static constexpr unsigned STEPS_PER_CALL = 64;

    // Whether the listing is to end now; cheap enough for every entry.
    bool Stopped() {
        if (m_stopped) return true;
        if (m_control.stop != nullptr && m_control.stop->load(std::memory_order_relaxed)) {
            m_stopped = true;
        } else if (m_control.keepGoing != nullptr && ++m_steps == STEPS_PER_CALL) {
            m_steps = 0;
            m_stopped = !(*m_control.keepGoing)();
        }
        return m_stopped;
    }

    // Lists the folder that `name` opens relative to `at`, whose whole path
    // is `path`, whose listed text is `text` and whose entry gave `inode` (0
    // for none), and everything below it.
    void ListFolder(int at, const char* name, const std::string& path, const wxString& text,
                    bool maybeLink, ino_t inode) {
        if (Stopped()) return;
        const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            m_problems.push_back(wxString::Format(
                "The folder '%s' is left out of the catalogue: it cannot be read (%s).", text,
                wxSysErrorMsgStr(error)));
            return;
        }
        if (maybeLink) ++m_linksOnPath;
        if (const ListedFolder* first = FirstWayTo(fd, path, inode)) {
            m_problems.push_back(ListedAlready(text, path, *first));
            close(fd);
            if (maybeLink) --m_linksOnPath;
            return;
        }
        FolderEntries entries;
        ReadEntries(fd, path, text, entries);
        entries.Sort();
        const bool hold = m_depth <= HELD_LEVELS;
        if (!hold) close(fd);
        ++m_depth;

        // Each entry's path is put together in one buffer and copied once.
        wxString entryText = text + '/';
        const size_t folderLength = entryText.length();
        for (const FolderEntries::Entry& entry : entries.Entries()) {
            if (Stopped()) break;
            entryText.Truncate(folderLength);
            const char* raw = entries.Raw(entry);
            AppendName(raw, entries.Kind(entry), entries.Decoded(entry), entryText);
            if (!entry.folder) {
                m_files.push_back(entryText);
                continue;
            }
            const std::string subPath = path + '/' + raw;
            ListFolder(hold ? fd : AT_FDCWD, hold ? raw : subPath.c_str(), subPath, entryText,
                       entry.maybeLink, entry.inode);
        }
        --m_depth;
        if (hold) close(fd);
        if (maybeLink) --m_linksOnPath;
    }

    void ReadEntries(int fd, const std::string& path, const wxString& text,
                     FolderEntries& entries) {
        alignas(dirent64) char buffer[32768];
        for (;;) {
            const ssize_t got = getdents64(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                // What was read is listed; the warning says the rest is not.
                const int error = errno;
                m_problems.push_back(wxString::Format(
                    "The folder '%s' is in the catalogue only in part: reading it failed (%s).",
                    text, wxSysErrorMsgStr(error)));
                return;
            }
            if (got == 0) return;
            for (ssize_t at = 0; at < got;) {
                if (Stopped()) return;
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (IsHidden(entry->d_name)) continue;
                wxString decoded;
                const NameKind kind = ReadName(path, entry->d_name, decoded, m_problems);
                if (kind == NameKind::UNLISTABLE) continue;
                const bool folder = IsFolder(fd, entry->d_name, entry->d_type);
                entries.Add(entry->d_name, kind, std::move(decoded), folder,
                            folder && entry->d_type != DT_DIR, entry->d_ino);
            }
        }
    }

    // The first way the listing reached the folder open as `fd` (whose entry
    // gave `inode`), if it has reached it before; otherwise notes this way as
    // the first. Only a link can lead to a folder listed already, so a folder
    // with no link on its path is known by its entry's inode, and its own
    // device is read only when a folder listed through a link has that inode
    // too; the others are read from the open folder.
    const ListedFolder* FirstWayTo(int fd, const std::string& path, ino_t inode) {
        struct stat info;
        if (m_linksOnPath > 0 || inode == 0) {
            if (fstat(fd, &info) != 0) return nullptr;  // cannot be told apart: listed
            if (const ListedFolder* first = Find(info.st_dev, info.st_ino)) return first;
            m_listed.emplace(info.st_ino, ListedFolder{info.st_dev, true, path});
            return nullptr;
        }
        const auto [begin, end] = m_listed.equal_range(inode);
        bool read = false;
        for (auto it = begin; it != end; ++it) {
            if (!it->second.deviceKnown) continue;  // another folder with no link on its path
            if (!read && fstat(fd, &info) != 0) break;
            read = true;
            if (info.st_ino == inode && info.st_dev == it->second.device) return &it->second;
        }
        m_listed.emplace(inode, ListedFolder{0, false, path});
        return nullptr;
    }

    // The folder listed already with this identity, if any.
    ListedFolder* Find(dev_t device, ino_t inode) {
        const auto [begin, end] = m_listed.equal_range(inode);
        for (auto it = begin; it != end; ++it) {
            ListedFolder& folder = it->second;
            if (!folder.deviceKnown) {
                // Its path holds no link: it still opens that folder.
                struct stat info;
                if (stat(folder.path.c_str(), &info) != 0 || info.st_ino != inode) continue;
                folder.device = info.st_dev;
                folder.deviceKnown = true;
            }
            if (folder.device == device) return &folder;
        }
        return nullptr;
    }

    // The warning for the folder listed as `text` (opened as `path`), which
    // the listing reached before as `first`.
    static wxString ListedAlready(const wxString& text, const std::string& path,
                                  const ListedFolder& first) {
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            return wxString::Format(
                "'%s' is not listed: it leads to '%s', which is listed already.", text,
                PathText(first.path));
        }
        return wxString::Format("'%s' is not listed: it is the folder listed already as '%s'.",
                                text, PathText(first.path));
    }

    ListedFiles& m_files;
    ListingProblems& m_problems;
    const ListingControl& m_control;
    // Every folder listed in the author, and "assets", by inode.
    std::unordered_multimap<ino_t, ListedFolder> m_listed;
    size_t m_depth = 1;  // "assets" and the folders being listed
    int m_linksOnPath = 0;
    unsigned m_steps = 0;
    bool m_stopped = false;
};

}  // namespace

bool ListAuthors(wxArrayString& authors) {
    authors.clear();
    const std::string root = FileNameBytes(ASSETS_FOLDER);
    DIR* folder = opendir(root.c_str());
    if (folder == nullptr) return false;
    ListingProblems problems;
    while (const dirent* entry = readdir(folder)) {
        if (IsHidden(entry->d_name)) continue;
        if (!IsFolder(dirfd(folder), entry->d_name, entry->d_type)) continue;
        wxString decoded;
        const NameKind kind = ReadName(root, entry->d_name, decoded, problems);
        if (kind == NameKind::UNLISTABLE) continue;
        wxString name;
        AppendName(entry->d_name, kind, decoded, name);
        authors.push_back(name);
    }
    closedir(folder);
    ReportListingProblems(problems, &listingWarningsGiven);
    authors.Sort();
    return true;
}

bool ListAuthorFiles(const wxString& author, ListedFiles& files, ListingProblems& problems,
                     const ListingControl& control) {
    return FileLister(files, problems, control).ListAuthor(author);
}

std::set<wxString> listingWarningsGiven;

void ReportListingProblems(const ListingProblems& problems, std::set<wxString>* given) {
    for (const wxString& problem : problems) {
        if (given == nullptr || given->insert(problem).second) wxLogWarning("%s", problem);
    }
}
