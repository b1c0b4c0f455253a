// The window believes no fact the preview process tells that cannot be
// true, and words the rest in one line.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "preview_client/file_facts_line.h"

namespace {

// A plausible sound that the line accepts as it stands. The refusal cases below change one
// property of such a sample, so that a refusal can only come from that change.
FileFacts Sound() {
    FileFacts facts{};
    facts.kind = FACTS_SOUND;
    // 75.25 s, which the line words as 1:15.3: one minute, then the seconds rounded to a tenth.
    facts.lengthMicroseconds = 75'250'000;
    facts.sampleRate = 48000;
    facts.channels = 6;
    facts.loopStart = facts.loopEnd = -1;
    std::strcpy(facts.encoding, "Vorbis");
    return facts;
}

FileFacts Font() {
    FileFacts facts{};
    facts.kind = FACTS_FONT;
    facts.glyphs = 1200;
    facts.faces = 2;
    // -1 stands for a value that was not told, and the line then has no part for it; -2 is refused
    // below.
    facts.lengthMicroseconds = facts.loopStart = facts.loopEnd = -1;
    // Names are separated by line breaks here and by commas in the line.
    std::strcpy(facts.names, "Noto Serif Regular\nNoto Serif Bold");
    std::strcpy(facts.axes, "wght wdth");
    return facts;
}

FileFacts Video() {
    FileFacts facts{};
    facts.kind = FACTS_VIDEO;
    facts.width = 1280;
    facts.height = 720;
    facts.lengthMicroseconds = -1;
    // 30000 / 1001 = 29.97 frames per second, kept as a fraction.
    facts.frameRateNumerator = 30000;
    facts.frameRateDenominator = 1001;
    facts.hasSound = 1;
    facts.loopStart = facts.loopEnd = -1;
    std::strcpy(facts.encoding, "VP8");
    return facts;
}

TEST(FileFactsLineTest, TrueFactsAreWordedInOneLine) {
    const struct {
        FileFacts facts;
        const char* line;
    } cases[] = {
        {Sound(), "1:15.3 \u00B7 48 kHz \u00B7 6 channels \u00B7 Vorbis"},
        {Font(),
         "Noto Serif Regular, Noto Serif Bold \u00B7 2 faces \u00B7 1,200 glyphs \u00B7 axes wght "
         "wdth"},
        {Video(), "1280 \u00D7 720 \u00B7 29.97 fps \u00B7 VP8 \u00B7 with sound"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(FileFactsLine(example.facts, static_cast<FactsKind>(example.facts.kind)),
                  example.line);
    }
    // Facts left at zero give an empty line, which is still a result; refused facts give one that
    // tests as false.
    EXPECT_EQ(FileFactsLine(FileFacts{}, FACTS_PICTURE), "");  // none told
}

TEST(FileFactsLineTest, FactsThatCannotBeTrueAreNotBelieved) {
    const struct {
        const char* lie;
        std::function<FileFacts()> facts;
    } lies[] = {
        {"of another kind", [] { return Video(); }},
        {"a negative length",
         [] {
             auto f = Sound();
             f.lengthMicroseconds = -2;
             return f;
         }},
        {"no sample rate",
         [] {
             auto f = Sound();
             f.sampleRate = 0;
             return f;
         }},
        {"a loop ending before it starts",
         [] {
             auto f = Sound();
             // Both ends are set, so neither counts as untold, and 10 lies after 5.
             f.loopStart = 10;
             f.loopEnd = 5;
             return f;
         }},
        {"a codec not terminated",
         [] {
             auto f = Sound();
             // Fills the last byte too, so a reader that looks for the terminator must stop at the
             // array's size.
             std::memset(f.encoding, 'a', sizeof f.encoding);
             return f;
         }},
        {"a codec with a control character",
         [] {
             auto f = Sound();
             std::strcpy(f.encoding, "Vor\x1b[2Jbis");
             return f;
         }},
        {"a name that is no UTF-8",
         [] {
             auto f = Font();
             // 0xC3 opens a two-byte character, but 0x28 is a plain "(" and cannot continue it.
             std::strcpy(f.names, "Noto \xC3\x28 Serif");
             return f;
         }},
        {"more glyphs than a font can hold",
         [] {
             auto f = Font();
             // Font files count glyphs in 16 bits, so 65,535 is the most.
             f.glyphs = 70000;
             return f;
         }},
        {"a frame rate over nothing",
         [] {
             auto f = Video();
             f.frameRateDenominator = 0;
             return f;
         }},
        {"a frame four billion pixels wide",
         [] {
             auto f = Video();
             f.width = 0xFFFFFFFFu;
             return f;
         }},
    };
    for (const auto& lie : lies) {
        const FileFacts facts = lie.facts();
        // The video is believable in itself and fails only because a sound is expected. The other
        // cases expect their own kind, so the kind cannot be what refuses them. This text must
        // match the label in the table.
        const auto expected = lie.lie == std::string("of another kind")
                                  ? FACTS_SOUND
                                  : static_cast<FactsKind>(facts.kind);
        EXPECT_FALSE(FileFactsLine(facts, expected)) << lie.lie;
    }
}

}  // namespace
