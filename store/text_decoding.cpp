#include "store/text_decoding.h"

#include <cstdint>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

enum class Encoding { Unmarked, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

struct Mark {
    Encoding encoding;
    size_t length;
};

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

Mark DetectMark(const std::string& bytes) {
    // UTF-32 LE first: its mark begins with the UTF-16 LE one.
    if (StartsWith(bytes, "\x00\x00\xFE\xFF", 4)) return {Encoding::Utf32Be, 4};
    if (StartsWith(bytes, "\xFF\xFE\x00\x00", 4)) return {Encoding::Utf32Le, 4};
    if (StartsWith(bytes, "\xFE\xFF", 2)) return {Encoding::Utf16Be, 2};
    if (StartsWith(bytes, "\xFF\xFE", 2)) return {Encoding::Utf16Le, 2};
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return {Encoding::Utf8, 3};
    return {Encoding::Unmarked, 0};
}

bool IsCharacter(uint32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The length of the UTF-8 sequence at `at` and its value, or 0 when the
// bytes there form none. The rule is the toolkit's, which older versions of
// this program read with: the lead byte gives the length, every further byte
// must be a continuation byte, and overlong forms pass.
size_t Utf8Sequence(const unsigned char* at, size_t left, uint32_t& value) {
    const unsigned char lead = at[0];
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
    } else {
        return 0;
    }
    if (left < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (at[i] & 0x3F);
    }
    return length;
}

// The character at `at` and the number of bytes it takes. A byte that starts
// no sequence takes one byte and gives false in `valid` and U+FFFD; a sequence
// whose value is no character (a surrogate, beyond U+10FFFF) reads as U+FFFD.
size_t Utf8Character(const unsigned char* at, size_t left, wchar_t& character, bool& valid) {
    uint32_t value;
    const size_t length = Utf8Sequence(at, left, value);
    valid = length != 0;
    character = valid && IsCharacter(value) ? static_cast<wchar_t>(value) : kReplacement;
    return valid ? length : 1;
}

// Strict: false as soon as a sequence is broken. Lenient: each byte that
// starts no sequence becomes U+FFFD.
bool DecodeUtf8(const std::string& bytes, size_t start, bool lenient, std::wstring* text) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (text != nullptr) text->reserve(bytes.size() - start);
    for (size_t i = start; i < bytes.size();) {
        wchar_t character;
        bool valid;
        i += Utf8Character(data + i, bytes.size() - i, character, valid);
        if (!valid && !lenient) return false;
        if (text != nullptr) *text += character;
    }
    return true;
}

uint32_t Unit(const unsigned char* at, size_t size, bool bigEndian) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = at[bigEndian ? i : size - 1 - i];
        value = (value << 8) | byte;
    }
    return value;
}

std::wstring DecodeUtf16(const std::string& bytes, size_t start, bool bigEndian) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::wstring text;
    text.reserve((bytes.size() - start) / 2 + 1);
    size_t i = start;
    for (; i + 2 <= bytes.size(); i += 2) {
        const uint32_t unit = Unit(data + i, 2, bigEndian);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 4 <= bytes.size()) {
            const uint32_t low = Unit(data + i + 2, 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        text += IsCharacter(unit) ? static_cast<wchar_t>(unit) : kReplacement;
    }
    if (i < bytes.size()) text += kReplacement;  // an odd byte at the end
    return text;
}

std::wstring DecodeUtf32(const std::string& bytes, size_t start, bool bigEndian) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::wstring text;
    text.reserve((bytes.size() - start) / 4 + 1);
    size_t i = start;
    for (; i + 4 <= bytes.size(); i += 4) {
        const uint32_t value = Unit(data + i, 4, bigEndian);
        text += IsCharacter(value) ? static_cast<wchar_t>(value) : kReplacement;
    }
    if (i < bytes.size()) text += kReplacement;  // one to three bytes cut off
    return text;
}

}  // namespace

std::wstring DecodeText(const std::string& bytes) {
    const Mark mark = DetectMark(bytes);
    std::wstring text;
    switch (mark.encoding) {
        case Encoding::Utf32Be:
        case Encoding::Utf32Le:
            return DecodeUtf32(bytes, mark.length, mark.encoding == Encoding::Utf32Be);
        case Encoding::Utf16Be:
        case Encoding::Utf16Le:
            return DecodeUtf16(bytes, mark.length, mark.encoding == Encoding::Utf16Be);
        case Encoding::Utf8:
            DecodeUtf8(bytes, mark.length, true, &text);
            return text;
        case Encoding::Unmarked:
            if (DecodeUtf8(bytes, 0, false, &text)) return text;
            text.clear();
            // ISO-8859-1: every byte is the character of the same number.
            text.resize(bytes.size());
            for (size_t i = 0; i < bytes.size(); ++i)
                text[i] = static_cast<unsigned char>(bytes[i]);
            return text;
    }
    return text;
}

DecodedLines::DecodedLines(const std::string& bytes) : m_bytes(bytes) {
    const Mark mark = DetectMark(bytes);
    m_position = mark.length;
    switch (mark.encoding) {
        case Encoding::Utf8:
            m_form = Form::Utf8;
            break;
        case Encoding::Unmarked:
            m_form = DecodeUtf8(bytes, 0, false, nullptr) ? Form::Utf8 : Form::Latin1;
            break;
        default:
            m_form = Form::Wide;
            m_wide = DecodeText(bytes);
            m_position = 0;
            break;
    }
}

wchar_t DecodedLines::CharacterAt(size_t position, size_t& length) const {
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.data());
    wchar_t character;
    bool valid;
    switch (m_form) {
        case Form::Utf8:
            // Character by character: an overlong form can also give a line end.
            length = Utf8Character(data + position, m_bytes.size() - position, character, valid);
            return character;
        case Form::Latin1:
            length = 1;
            return data[position];  // every byte is the character of the same number
        case Form::Wide:
            break;
    }
    length = 1;
    return m_wide[position];
}

bool DecodedLines::Next(wxString& line) {
    line.clear();
    const size_t size = m_form == Form::Wide ? m_wide.size() : m_bytes.size();
    if (m_position >= size) return false;
    while (m_position < size) {
        size_t length;
        const wchar_t character = CharacterAt(m_position, length);
        m_position += length;
        if (character == L'\n') break;
        if (character == L'\r') {
            if (m_position < size && CharacterAt(m_position, length) == L'\n') m_position += length;
            break;
        }
        line += character;
    }
    return true;
}
