#pragma once

#include <string>
#include <vector>

// A fresh temporary folder that is the working folder while the object lives;
// afterwards the old working folder is back and the folder is removed.
class TempWorkingFolder {
  public:
    TempWorkingFolder();
    ~TempWorkingFolder();
    TempWorkingFolder(const TempWorkingFolder&) = delete;
    TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
    std::string m_previous;
};

// Small helpers for building fixture trees, relative to the working folder.
void WriteFile(const std::string& path, const std::string& bytes = "");
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);
void MakeFolders(const std::string& path);
// The names in the working folder (or in the folder `prefix` starts with)
// that start with `prefix`, sorted, with that folder.
std::vector<std::string> NamesStartingWith(const std::string& prefix);
