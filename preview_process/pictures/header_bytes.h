#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Headers written as text (PNM, XPM, SVG) separate their fields with these.
inline bool IsAsciiWhitespace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads of fixed-size fields from a file's first bytes. Every read is bounds
// checked and gives nothing past the end: the bytes come from files nobody
// vouches for, and a header cut short is the commonest damage.
class HeaderBytes {
  public:
    HeaderBytes(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    const unsigned char* Data() const { return m_bytes; }
    std::size_t Size() const { return m_size; }

    // True when `count` bytes from `offset` on lie inside the bytes.
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= m_size && count <= m_size - offset;
    }

    // True when the bytes at `offset` are `text`.
    bool Matches(std::size_t offset, std::string_view text) const {
        if (!Has(offset, text.size())) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (m_bytes[offset + i] != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    }

    // The bytes from `offset` on, at most `count` of them: empty past the end.
    HeaderBytes Slice(std::size_t offset, std::size_t count = SIZE_MAX) const {
        if (offset >= m_size) return HeaderBytes(nullptr, 0);
        const std::size_t left = m_size - offset;
        return HeaderBytes(m_bytes + offset, count < left ? count : left);
    }

    std::optional<std::uint32_t> U8(std::size_t offset) const { return Read(offset, 1, false); }
    std::optional<std::uint32_t> Le16(std::size_t offset) const { return Read(offset, 2, false); }
    std::optional<std::uint32_t> Le24(std::size_t offset) const { return Read(offset, 3, false); }
    std::optional<std::uint32_t> Le32(std::size_t offset) const { return Read(offset, 4, false); }
    std::optional<std::uint32_t> Be16(std::size_t offset) const { return Read(offset, 2, true); }
    std::optional<std::uint32_t> Be32(std::size_t offset) const { return Read(offset, 4, true); }

  private:
    std::optional<std::uint32_t> Read(std::size_t offset, std::size_t count, bool bigEndian) const {
        if (!Has(offset, count)) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = bigEndian ? offset + i : offset + count - 1 - i;
            value = (value << 8) | m_bytes[at];
        }
        return value;
    }

    const unsigned char* m_bytes;
    std::size_t m_size;
};
