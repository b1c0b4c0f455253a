/*
 * Numbers each distinct text by its index in two parallel sequences, with a hash map leading from
 * the text back to the number. Interning a text also interns its lower-cased form, so that later
 * lookups of it compare no strings. Entries are never removed.
 */
#include "store/spelling_pool.h"

#include <deque>
#include <unordered_map>
#include <vector>

namespace {
struct SpellingPool {
    std::deque<wxString> texts;  // a deque: growing it moves no text
    std::vector<uint32_t> lowerOf;
    std::unordered_map<wxString, uint32_t> numbers;
};

SpellingPool& Pool() {
    static SpellingPool pool;
    return pool;
}
}  // namespace

uint32_t InternSpelling(const wxString& text) {
    SpellingPool& pool = Pool();
    const auto [found, added] = pool.numbers.try_emplace(text, pool.texts.size());
    const uint32_t number = found->second;
    if (!added) return number;
    pool.texts.push_back(text);
    pool.lowerOf.push_back(number);
    const wxString lower = text.Lower();
    if (lower != text) {
        // In an empty pool "PNG" gets 0 and "png" gets 1, then lowerOf[0] becomes 1. The entry is
        // reached by index afterwards, since this call may move the vector's storage.
        const uint32_t lowerNumber = InternSpelling(lower);
        pool.lowerOf[number] = lowerNumber;
    }
    return number;
}

bool FindSpelling(const wxString& text, uint32_t& number) {
    const SpellingPool& pool = Pool();
    const auto found = pool.numbers.find(text);
    if (found == pool.numbers.end()) return false;
    number = found->second;
    return true;
}

const wxString& SpellingText(uint32_t number) {
    return Pool().texts[number];
}

uint32_t LowerSpelling(uint32_t number) {
    return Pool().lowerOf[number];
}
