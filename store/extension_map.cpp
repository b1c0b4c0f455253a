/*
 * Keeps an asset's extensions as pairs of spelling pool numbers, so that a search compares
 * integers and turns to the pool for text.
 */
#include "store/extension_map.h"

#include "store/spelling_pool.h"

void ExtensionMap::Add(const wxString& onDisk) {
    Add(InternSpelling(onDisk));
}

void ExtensionMap::Add(uint32_t spelling) {
    const uint32_t lower = LowerSpelling(spelling);
    // Adding JPG and then jpg leaves one entry, in its first place, with jpg as the spelling on
    // disk.
    for (Entry& entry : m_entries) {
        if (entry.lower == lower) {
            entry.onDisk = spelling;
            return;
        }
    }
    m_entries.push_back({lower, spelling});
}

const wxString* ExtensionMap::Find(const wxString& lower) const {
    uint32_t number;
    if (!FindSpelling(lower, number)) return nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.lower == number) return &SpellingText(entry.onDisk);
    }
    return nullptr;
}

const wxString& ExtensionMap::Text(uint32_t spelling) {
    return SpellingText(spelling);
}
