#include "store/text_decoding.h"

#include <cstdint>

namespace {

constexpr wchar_t REPLACEMENT = 0xFFFD;

enum class Encoding { UNMARKED, UTF8, UTF16_LE, UTF16_BE, UTF32_LE, UTF32_BE };

struct Mark {
    Encoding encoding;
    size_t length;
};

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

Mark DetectMark(const std::string& bytes) {
    // UTF-32 LE first: its mark begins with the UTF-16 LE one.
    if (StartsWith(bytes, "\x00\x00\xFE\xFF", 4)) return {Encoding::UTF32_BE, 4};
    if (StartsWith(bytes, "\xFF\xFE\x00\x00", 4)) return {Encoding::UTF32_LE, 4};
    if (StartsWith(bytes, "\xFE\xFF", 2)) return {Encoding::UTF16_BE, 2};
    if (StartsWith(bytes, "\xFF\xFE", 2)) return {Encoding::UTF16_LE, 2};
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return {Encoding::UTF8, 3};
    return {Encoding::UNMARKED, 0};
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
// no sequence takes one byte and reads as U+FFFD; so does a sequence whose
// value is no character (a surrogate, beyond U+10FFFF).
size_t Utf8Character(const unsigned char* at, size_t left, wchar_t& character) {
    uint32_t value;
    const size_t length = Utf8Sequence(at, left, value);
    character = length != 0 && IsCharacter(value) ? static_cast<wchar_t>(value) : REPLACEMENT;
    return length != 0 ? length : 1;
}

// Appends bytes [start, end) to `text`, decoded as UTF-8; each byte that
// starts no sequence becomes U+FFFD.
void DecodeUtf8(const std::string& bytes, size_t start, size_t end, std::wstring& text) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = start; i < end;) {
        wchar_t character;
        i += Utf8Character(data + i, end - i, character);
        text += character;
    }
}

// An unmarked file is decoded a raw line at a time: the bytes up to the next
// CR or LF byte. Those two bytes mean the same in UTF-8 and ISO-8859-1 and
// never occur inside a UTF-8 sequence, so the cut needs no decoding. Returns
// where the raw line from `start` ends; `utf8` tells whether all its bytes
// are valid UTF-8.
size_t ScanRawLine(const std::string& bytes, size_t start, bool& utf8) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    utf8 = true;
    size_t i = start;
    while (i < bytes.size() && data[i] != '\n' && data[i] != '\r') {
        uint32_t value;
        const size_t length = data[i] < 0x80 ? 1 : Utf8Sequence(data + i, bytes.size() - i, value);
        utf8 = utf8 && length != 0;
        i += length != 0 ? length : 1;
    }
    return i;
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
        text += IsCharacter(unit) ? static_cast<wchar_t>(unit) : REPLACEMENT;
    }
    if (i < bytes.size()) text += REPLACEMENT;  // an odd byte at the end
    return text;
}

std::wstring DecodeUtf32(const std::string& bytes, size_t start, bool bigEndian) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::wstring text;
    text.reserve((bytes.size() - start) / 4 + 1);
    size_t i = start;
    for (; i + 4 <= bytes.size(); i += 4) {
        const uint32_t value = Unit(data + i, 4, bigEndian);
        text += IsCharacter(value) ? static_cast<wchar_t>(value) : REPLACEMENT;
    }
    if (i < bytes.size()) text += REPLACEMENT;  // one to three bytes cut off
    return text;
}

}  // namespace

std::wstring DecodeText(const std::string& bytes) {
    const Mark mark = DetectMark(bytes);
    std::wstring text;
    switch (mark.encoding) {
        case Encoding::UTF32_BE:
        case Encoding::UTF32_LE:
            return DecodeUtf32(bytes, mark.length, mark.encoding == Encoding::UTF32_BE);
        case Encoding::UTF16_BE:
        case Encoding::UTF16_LE:
            return DecodeUtf16(bytes, mark.length, mark.encoding == Encoding::UTF16_BE);
        case Encoding::UTF8:
            text.reserve(bytes.size() - mark.length);
            DecodeUtf8(bytes, mark.length, bytes.size(), text);
            return text;
        case Encoding::UNMARKED:
            text.reserve(bytes.size());
            for (size_t start = 0; start < bytes.size();) {
                bool utf8;
                const size_t end = ScanRawLine(bytes, start, utf8);
                if (utf8) {
                    DecodeUtf8(bytes, start, end, text);
                } else {
                    // ISO-8859-1: every byte is the character of the same number.
                    for (size_t i = start; i < end; ++i)
                        text += static_cast<unsigned char>(bytes[i]);
                }
                if (end < bytes.size()) text += static_cast<wchar_t>(bytes[end]);
                start = end + 1;
            }
            return text;
    }
    return text;
}

DecodedLines::DecodedLines(const std::string& bytes) : m_bytes(bytes) {
    const Mark mark = DetectMark(bytes);
    m_position = mark.length;
    switch (mark.encoding) {
        case Encoding::UTF8:
            m_form = Form::UTF8;
            break;
        case Encoding::UNMARKED:
            m_form = Form::UNMARKED;
            break;
        default:
            m_form = Form::WIDE;
            m_wide = DecodeText(bytes);
            m_position = 0;
            break;
    }
}

wchar_t DecodedLines::CharacterAt(size_t position, size_t& length) {
    if (m_form == Form::WIDE) {
        length = 1;
        return m_wide[position];
    }
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.data());
    if (m_form == Form::UNMARKED) {
        if (position >= m_rawLineEnd) {
            m_rawLineEnd = ScanRawLine(m_bytes, position, m_rawLineIsUtf8);
        }
        if (!m_rawLineIsUtf8) {
            length = 1;
            return data[position];  // every byte is the character of the same number
        }
    }
    // Character by character: an overlong form can also give a line end.
    wchar_t character;
    length = Utf8Character(data + position, m_bytes.size() - position, character);
    return character;
}

bool DecodedLines::Next(wxString& line) {
    line.clear();
    const size_t size = m_form == Form::WIDE ? m_wide.size() : m_bytes.size();
    if (m_position >= size) return false;
    while (m_position < size) {
        size_t length;
        const wchar_t character = CharacterAt(m_position, length);
        m_position += length;
        if (character == L'\n') return true;
        if (character == L'\r') {
            if (m_position < size && CharacterAt(m_position, length) == L'\n') m_position += length;
            return true;
        }
        line += character;
    }
    m_lastLineUnended = true;
    return true;
}
