/*
 * Turns the record of facts about a file into one line of text, or refuses it. FileFactsLine first
 * checks the kind and the three text fields, then hands the record to the function for its kind,
 * which checks the numbers before it formats them. That order matters: these functions read the
 * character arrays as C strings and rely on CleanText having found a terminator in each. An empty
 * string means there are no facts, while nullopt means the record was refused.
 */
#include "preview_client/file_facts_line.h"

#include <glib.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t LARGEST_SIDE = 1U << 20;
// 100 hours, 360,000,000,000 microseconds; the cast on the first factor makes the whole product 64
// bits wide, as it would overflow 32.
constexpr std::int64_t LONGEST_MICROSECONDS = std::int64_t(100) * 3600 * 1000000;
constexpr std::uint32_t HIGHEST_SAMPLE_RATE = 1000000;
constexpr std::uint32_t MOST_CHANNELS = 64;
constexpr std::uint32_t HIGHEST_FRAME_RATE = 1000;

const char* const DOT = " \u00B7 ";

// A terminated text of UTF-8 without control characters but line breaks,
// where `lines` allows them.
bool CleanText(const char* text, std::size_t capacity, bool lines) {
    // The search stops at the array's capacity, so a text without a terminator is refused before
    // anything reads past its end.
    const void* end = std::memchr(text, '\0', capacity);
    if (end == nullptr) return false;
    const std::size_t length = static_cast<const char*>(end) - text;
    // This must come before the loop: GLib's functions for stepping through and reading characters
    // expect valid UTF-8 and do not check it.
    if (!g_utf8_validate(text, static_cast<gssize>(length), nullptr)) return false;
    for (const char* c = text; *c != '\0'; c = g_utf8_next_char(c)) {
        const gunichar character = g_utf8_get_char(c);
        if (g_unichar_iscntrl(character) && !(lines && character == '\n')) return false;
    }
    return true;
}

// Takes the capacity from the array's own type, so a caller cannot pass one that disagrees with
// the field.
template <std::size_t N>
bool CleanText(const char (&text)[N], bool lines = false) {
    return CleanText(text, N, lines);
}

// 6253 as "6,253".
std::string Grouped(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Commas go in from the right, so the places still to come do not shift: 1234567 gets one at
    // 4, then at 1, giving "1,234,567". The index is signed because three digits or fewer start it
    // at zero or below, which skips the loop.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return Grouped(count) + " " + (count == 1 ? one : many);
}

// Up to `decimals` places, without trailing zeros: 22.05, 48, 29.97.
std::string Decimal(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    // Zeros are stripped only behind a decimal point; without this test "100", printed with no
    // decimals, would become "1". "48.000" is cut to "48." and then loses the point too.
    if (shown.find('.') != std::string::npos) {
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.pop_back();
    }
    return shown;
}

// m:ss.s, minutes as many as there are.
std::string Duration(double seconds) {
    // Rounds once, to whole tenths, before splitting, so that a carry reaches the minutes: 59.96
    // seconds become 600 tenths and show as "1:00.0", not "0:60.0".
    const long long tenths = static_cast<long long>(seconds * 10 + 0.5);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60,
                  tenths % 10);
    return text;
}

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

bool ValidSize(const FileFacts& facts) {
    return facts.width >= 1 && facts.width <= LARGEST_SIDE && facts.height >= 1 &&
           facts.height <= LARGEST_SIDE;
}

bool ValidLength(const FileFacts& facts) {
    return facts.lengthMicroseconds == -1 ||
           (facts.lengthMicroseconds >= 0 && facts.lengthMicroseconds <= LONGEST_MICROSECONDS);
}

std::optional<std::string> PictureLine(const FileFacts& facts) {
    // An SVG may have no size of its own.
    const bool sized = facts.width != 0 || facts.height != 0;
    // Only a size of 0 by 0 counts as absent; if just one side is zero, ValidSize refuses the
    // record. The encoding is required here, whereas sounds and videos may leave it out.
    if ((sized && !ValidSize(facts)) || facts.encoding[0] == '\0' || facts.hasAlpha > 1 ||
        facts.mipLevels > 32 || facts.arrayLayers > (1U << 16) ||
        (facts.cubeFaces != 0 && facts.cubeFaces != 6) || facts.frames > (1U << 20)) {
        return std::nullopt;
    }
    std::string line = (sized ? Size(facts.width, facts.height) + DOT : std::string()) +
                       facts.encoding + DOT + (facts.hasAlpha != 0 ? "alpha" : "no alpha");
    if (facts.mipLevels > 0) line += DOT + Counted(facts.mipLevels, "mip level", "mip levels");
    // DOT is a plain pointer, so one operand has to be a std::string for + to join them.
    if (facts.cubeFaces == 6) line += DOT + std::string("cube map");
    if (facts.arrayLayers > 1) line += DOT + Counted(facts.arrayLayers, "layer", "layers");
    if (facts.frames > 1) line += DOT + Counted(facts.frames, "frame", "frames");
    return line;
}

std::optional<std::string> SoundLine(const FileFacts& facts) {
    const bool noLoop = facts.loopStart == -1 && facts.loopEnd == -1;
    // Loop points count samples, not microseconds, so the longest length is turned into seconds
    // and multiplied by the rate: at 48,000 Hz the end may be at most 17,280,000,000. Both points
    // at -1 mean no loop; a single -1, or an end not after the start, is neither case and is
    // refused below.
    const bool loop = facts.loopStart >= 0 && facts.loopEnd > facts.loopStart &&
                      facts.loopEnd <= LONGEST_MICROSECONDS / 1000000 * facts.sampleRate;
    if (!ValidLength(facts) || facts.sampleRate < 1 || facts.sampleRate > HIGHEST_SAMPLE_RATE ||
        facts.channels < 1 || facts.channels > MOST_CHANNELS || facts.bitDepth > 64 ||
        (!noLoop && !loop)) {
        return std::nullopt;
    }
    std::string line;
    if (facts.lengthMicroseconds >= 0) line = Duration(facts.lengthMicroseconds / 1e6) + DOT;
    line += Decimal(facts.sampleRate / 1000.0, 3) + " kHz" + DOT;
    line += facts.channels == 1   ? std::string("mono")
            : facts.channels == 2 ? std::string("stereo")
                                  : Counted(facts.channels, "channel", "channels");
    if (facts.bitDepth > 0) line += DOT + std::to_string(facts.bitDepth) + "-bit";
    if (facts.encoding[0] != '\0') line += DOT + std::string(facts.encoding);
    if (loop) {
        // Dividing by the rate gives seconds: sample 22,050 at 44,100 Hz shows as "0:00.5". The
        // rate is known to be at least 1 by now.
        line += DOT + std::string("loop ") + Duration(double(facts.loopStart) / facts.sampleRate) +
                "\u2013" + Duration(double(facts.loopEnd) / facts.sampleRate);
    }
    return line;
}

std::optional<std::string> VideoLine(const FileFacts& facts) {
    // Exactly 0/1 stands for a variable rate; any other fraction with a zero in it, such as 0/25,
    // is refused.
    const bool variableRate = facts.frameRateNumerator == 0 && facts.frameRateDenominator == 1;
    // The rate's limit is compared by multiplying in 64 bits, which needs no division and cannot
    // wrap: 30000/1001 passes as 30,000 is at most 1,001,000, and shows as "29.97 fps".
    if (!ValidSize(facts) || !ValidLength(facts) || facts.hasSound > 1 ||
        (!variableRate && (facts.frameRateDenominator == 0 ||
                           facts.frameRateNumerator >
                               std::uint64_t(HIGHEST_FRAME_RATE) * facts.frameRateDenominator ||
                           facts.frameRateNumerator == 0))) {
        return std::nullopt;
    }
    std::string line = Size(facts.width, facts.height);
    if (facts.lengthMicroseconds >= 0) line += DOT + Duration(facts.lengthMicroseconds / 1e6);
    line += DOT + (variableRate
                       ? std::string("variable frame rate")
                       : Decimal(double(facts.frameRateNumerator) / facts.frameRateDenominator, 2) +
                             " fps");
    if (facts.encoding[0] != '\0') line += DOT + std::string(facts.encoding);
    line += DOT + std::string(facts.hasSound != 0 ? "with sound" : "no sound");
    return line;
}

std::optional<std::string> FontLine(const FileFacts& facts) {
    if (facts.names[0] == '\0' || facts.glyphs < 1 || facts.glyphs > 65535 || facts.faces < 1 ||
        facts.faces > (1U << 16)) {
        return std::nullopt;
    }
    std::string names = facts.names;
    // Names arrive one to a line and are joined with commas. Searching again from the same place
    // ends, because the replacement holds no line break.
    for (std::size_t at = names.find('\n'); at != std::string::npos; at = names.find('\n', at)) {
        names.replace(at, 1, ", ");
    }
    std::string line = names;
    if (facts.faces > 1) line += DOT + Counted(facts.faces, "face", "faces");
    line += DOT + Counted(facts.glyphs, "glyph", "glyphs");
    if (facts.axes[0] != '\0') line += DOT + std::string("axes ") + facts.axes;
    return line;
}

}  // namespace

std::optional<std::string> FileFactsLine(const FileFacts& facts, FactsKind expected) {
    // Accepted whatever kind was expected, and before the texts are looked at.
    if (facts.kind == FACTS_NONE) return std::string();
    if (facts.kind != expected || !CleanText(facts.encoding) || !CleanText(facts.names, true) ||
        !CleanText(facts.axes)) {
        return std::nullopt;
    }
    switch (facts.kind) {
        case FACTS_PICTURE:
            return PictureLine(facts);
        case FACTS_SOUND:
            return SoundLine(facts);
        case FACTS_VIDEO:
            return VideoLine(facts);
        case FACTS_FONT:
            return FontLine(facts);
        // Reached by a kind that has no line of its own, even when it equals the expected one.
        default:
            return std::nullopt;
    }
}
