#include "catalogue/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/strconv.h>

const wxString kAssetsFolder = "assets";

namespace {

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

bool IsHidden(const char* name) {
    return name[0] == '.';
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

// Appends the name of entry `bytes` in `folder` to `target` when it can be
// listed; warns when it cannot. The entry's path is only put together for the
// warning.
bool AppendName(const std::string& folder, const char* bytes, wxString& target) {
    bool ascii = true, lineBreak = false;
    for (const char* c = bytes; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) ascii = false;
        if (*c == '\r' || *c == '\n') lineBreak = true;
    }
    const char* reason = nullptr;
    if (ascii && !lineBreak) {
        // Most names: no conversion and no string of their own.
        for (const char* c = bytes; *c != '\0'; ++c) target += wxUniChar(*c);
        return true;
    }
    wxString name;
    if (!ascii && !DecodeName(bytes, name)) {
        reason = "its name is not valid text";
    } else if (lineBreak || name.find_first_of(L"\r\n") != wxString::npos) {
        reason = "its name holds a line break";
    }
    if (reason == nullptr) {
        target += name;
        return true;
    }
    wxLogWarning("'%s' is left out of the catalogue because %s.", DisplayName(folder + '/' + bytes),
                 reason);
    return false;
}

// Whether the entry is a folder. The entry type usually says; links and file
// systems without types need a stat, which follows links.
bool IsFolder(const dirent* entry, const std::string& folder) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type == DT_REG) return false;
    struct stat info;
    return stat((folder + '/' + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class FileLister {
  public:
    explicit FileLister(ListedFiles& files) : m_files(files) {}

    void Seed(const std::string& path) {
        struct stat info;
        if (stat(path.c_str(), &info) == 0) m_path.push_back({info.st_dev, info.st_ino});
    }

    void ListFolder(const std::string& path, const wxString& text) {
        DIR* folder = opendir(path.c_str());
        if (folder == nullptr) {
            wxLogSysError("Cannot enumerate files in directory '%s'", text);
            return;
        }
        struct stat info;
        const bool known = fstat(dirfd(folder), &info) == 0;
        const FolderIdentity identity{info.st_dev, info.st_ino};
        if (known && !m_path.empty() && IsOnPath(identity)) {
            closedir(folder);
            return;
        }
        if (known) m_path.push_back(identity);

        std::vector<std::pair<std::string, wxString>> subFolders;
        // Each entry's path is put together in one buffer and copied once.
        wxString entryText = text + '/';
        const size_t folderLength = entryText.length();
        while (const dirent* entry = readdir(folder)) {
            if (IsHidden(entry->d_name)) continue;
            entryText.Truncate(folderLength);
            if (!AppendName(path, entry->d_name, entryText)) continue;
            // Like the toolkit's listing: whatever is not a folder counts as a file.
            if (IsFolder(entry, path)) {
                subFolders.emplace_back(path + '/' + entry->d_name, entryText);
            } else {
                m_files.push_back(entryText);
            }
        }
        closedir(folder);
        // Sub-folders after the folder is closed, so deep trees do not hold
        // one open folder per level.
        for (const auto& [subPath, subText] : subFolders) ListFolder(subPath, subText);
        if (known) m_path.pop_back();
    }

  private:
    bool IsOnPath(const FolderIdentity& identity) const {
        for (const FolderIdentity& ancestor : m_path) {
            if (ancestor == identity) return true;
        }
        return false;
    }

    ListedFiles& m_files;
    std::vector<FolderIdentity> m_path;
};

}  // namespace

bool ListAuthors(wxArrayString& authors) {
    authors.clear();
    const std::string root(kAssetsFolder.fn_str());
    DIR* folder = opendir(root.c_str());
    if (folder == nullptr) return false;
    while (const dirent* entry = readdir(folder)) {
        if (IsHidden(entry->d_name)) continue;
        if (!IsFolder(entry, root)) continue;
        wxString name;
        if (AppendName(root, entry->d_name, name)) authors.push_back(name);
    }
    closedir(folder);
    authors.Sort();
    return true;
}

void ListAuthorFiles(const wxString& author, ListedFiles& files) {
    FileLister lister(files);
    const std::string root(kAssetsFolder.fn_str());
    lister.Seed(root);
    const wxString text = kAssetsFolder + '/' + author;
    lister.ListFolder(std::string(text.fn_str()), text);
}
