#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// An asset's extensions: each lower-cased extension mapped to the extension
// as spelled on disk; of two spellings that lower-case alike, the one added
// last stays. A file without extension adds the empty extension. The texts
// live in the spelling pool, so a record holds two numbers per extension.
class ExtensionMap {
  public:
    // Adds `onDisk` under its lower-cased form.
    void Add(const wxString& onDisk);
    // The same for a spelling already in the pool, by its number.
    void Add(uint32_t onDiskSpelling);
    // The spelling stored under `lower`; nullptr when there is none.
    const wxString* Find(const wxString& lower) const;
    bool Contains(const wxString& lower) const { return Find(lower) != nullptr; }
    size_t size() const { return m_entries.size(); }
    // Calls `visit(lower, onDisk)` for each extension, in the order they were first added.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Entry& entry : m_entries) visit(Text(entry.lower), Text(entry.onDisk));
    }

  private:
    static const wxString& Text(uint32_t spelling);

    struct Entry {
        uint32_t lower;
        uint32_t onDisk;
    };
    std::vector<Entry> m_entries;  // few per asset, so a search beats a tree
};
