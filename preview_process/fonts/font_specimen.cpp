#include "preview_process/fonts/font_specimen.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "preview_process/fonts/font_coverage.h"
#include "preview_process/fonts/font_facts.h"

namespace {

constexpr unsigned char PAPER = 0xFA;  // a light neutral grey, lighter than the window
constexpr unsigned char INK = 0x1A;
constexpr int MARGIN = 16;
// A hostile font's advances and metrics can be anything: past these the
// pictures are cut.
constexpr long WIDEST_SPECIMEN_LINE = 4096;
constexpr int LARGEST_THUMBNAIL_SIDE = 2048;
// How much of the thumbnail pane "Aa" may fill, across and down.
constexpr double THUMBNAIL_FILL = 0.75;
// "Aa" is measured at this size first, then drawn at the size that fills the pane.
constexpr int MEASURING_SIZE = 100;

// FreeType and the font's face, read from bytes that outlive it.
class Face {
  public:
    explicit Face(const std::vector<unsigned char>& bytes) {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return;
        }
        if (FT_New_Memory_Face(m_library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &m_face) != 0) {
            m_face = nullptr;
        }
    }
    ~Face() {
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool Valid() const { return m_face != nullptr; }
    FT_Library Library() const { return m_library; }
    FT_Face Get() const { return m_face; }

    // The size of the glyphs to come: outlines at `pixels`, a font of
    // bitmaps alone at its nearest strike. The size's em in pixels.
    int SetPixelSize(int pixels) const {
        if (FT_IS_SCALABLE(m_face)) {
            if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels)) != 0) return 0;
        } else {
            if (m_face->num_fixed_sizes <= 0) return 0;
            int nearest = 0;
            for (int i = 1; i < m_face->num_fixed_sizes; ++i) {
                if (std::abs(m_face->available_sizes[i].height - pixels) <
                    std::abs(m_face->available_sizes[nearest].height - pixels)) {
                    nearest = i;
                }
            }
            if (FT_Select_Size(m_face, nearest) != 0) return 0;
        }
        return std::max<int>(1, m_face->size->metrics.y_ppem);
    }

  private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// A rendered glyph: its coverage, 8 bits a pixel, and its top left corner
// from the line's start on the baseline (y down).
using GlyphSink = std::function<void(const FT_Bitmap& coverage, long x, long y)>;

// Stands for a character the font lacks when the font's own missing-glyph
// shape is blank, as in many fonts of one script: otherwise a font without
// Latin letters would show an empty picture. An outlined box of the em's
// proportions.
class MissingGlyphBox {
  public:
    explicit MissingGlyphBox(int emPixels)
        : m_width(std::max(3, emPixels / 2)),
          m_height(std::max(4, emPixels * 7 / 10)),
          m_gap(std::max(1, emPixels / 10)),
          m_coverage(static_cast<std::size_t>(m_width) * m_height, 0) {
        const int stroke = std::max(1, emPixels / 16);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const bool edge =
                    x < stroke || y < stroke || x >= m_width - stroke || y >= m_height - stroke;
                if (edge) m_coverage[static_cast<std::size_t>(y) * m_width + x] = 255;
            }
        }
        FT_Bitmap_Init(&m_bitmap);
        m_bitmap.width = static_cast<unsigned>(m_width);
        m_bitmap.rows = static_cast<unsigned>(m_height);
        m_bitmap.pitch = m_width;
        m_bitmap.buffer = m_coverage.data();
        m_bitmap.num_grays = 256;
        m_bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    }

    MissingGlyphBox(const MissingGlyphBox&) = delete;
    MissingGlyphBox& operator=(const MissingGlyphBox&) = delete;

    // Draws the box at the pen; its advance.
    long Draw(long pen, const GlyphSink& sink) const {
        sink(m_bitmap, pen + m_gap, -m_height);
        return m_width + 2 * m_gap;
    }

  private:
    int m_width, m_height, m_gap;
    std::vector<unsigned char> m_coverage;
    FT_Bitmap m_bitmap;
};

// Renders `text` at the face's size glyph by glyph into `sink`; the line's
// advance, or -1 when the program moved on. A glyph FreeType cannot render
// is left out.
long RenderLine(const Face& face, const std::u32string& text, int emPixels, const StopRequest& stop,
                const GlyphSink& sink) {
    const MissingGlyphBox missing(emPixels);
    FT_Bitmap coverage;
    FT_Bitmap_Init(&coverage);
    long pen = 0;
    for (const char32_t character : text) {
        if (stop()) {
            pen = -1;
            break;
        }
        const FT_UInt index = FT_Get_Char_Index(face.Get(), character);
        // FT_LOAD_COLOR: colour glyphs come as pictures, which the
        // conversion below turns into ink.
        if (FT_Load_Glyph(face.Get(), index, FT_LOAD_RENDER | FT_LOAD_COLOR) != 0) continue;
        const FT_GlyphSlot glyph = face.Get()->glyph;
        if (index == 0 && (glyph->bitmap.width == 0 || glyph->bitmap.rows == 0)) {
            pen += missing.Draw(pen, sink);
            continue;
        }
        if (FT_Bitmap_Convert(face.Library(), &glyph->bitmap, &coverage, 1) == 0) {
            sink(coverage, pen + glyph->bitmap_left, -static_cast<long>(glyph->bitmap_top));
        }
        pen += std::clamp<long>((glyph->advance.x + 32) >> 6, 0, 4L * emPixels);
    }
    FT_Bitmap_Done(face.Library(), &coverage);
    return pen;
}

// Darkens the picture by the glyph's coverage, with its corner at (x, y);
// what falls outside is cut.
void Blend(PicturePixels& picture, const FT_Bitmap& coverage, long x, long y) {
    if (coverage.num_grays < 2) return;
    const long width = static_cast<long>(coverage.width);
    const long rows = static_cast<long>(coverage.rows);
    const long stride = std::labs(coverage.pitch);
    for (long row = std::max(0L, -y); row < rows && y + row < picture.height; ++row) {
        // A negative pitch lays the rows out from the bottom up.
        const unsigned char* line =
            coverage.buffer + (coverage.pitch >= 0 ? row : rows - 1 - row) * stride;
        for (long column = std::max(0L, -x); column < width && x + column < picture.width;
             ++column) {
            const int covered = line[column] * 255 / (coverage.num_grays - 1);
            const unsigned char shade =
                static_cast<unsigned char>(PAPER - (PAPER - INK) * std::min(covered, 255) / 255);
            unsigned char* pixel =
                picture.rgb.get() + 3 * (static_cast<std::size_t>(y + row) * picture.width +
                                         static_cast<std::size_t>(x + column));
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = std::min(pixel[channel], shade);
            }
        }
    }
}

bool AllocatePaper(PicturePixels& picture, int width, int height) {
    if (!picture.Allocate(width, height, false)) return false;
    std::memset(picture.rgb.get(), PAPER, 3 * picture.PixelCount());
    return true;
}

struct SpecimenLine {
    std::u32string text;
    int pixels;
    long advance = 0;
    long ascent = 0;
    long descent = 0;
};

// The face's names, each byte a character: FreeType gives them as ASCII or
// Latin-1.
std::u32string NamesOf(FT_Face face) {
    std::string names = face->family_name != nullptr ? face->family_name : "";
    if (face->style_name != nullptr && *face->style_name != '\0') {
        names += (names.empty() ? "" : " ") + std::string(face->style_name);
    }
    std::u32string text;
    for (const char byte : names) text += static_cast<char32_t>(static_cast<unsigned char>(byte));
    return text;
}

std::vector<SpecimenLine> SpecimenLines(FT_Face face, const FontCoverage& coverage) {
    std::vector<SpecimenLine> lines;
    if (!coverage.latin && !coverage.sample.empty()) {
        // Another script, or symbols: the font's own characters, in lines of
        // sixteen, then a few at growing sizes. Its names, which it may not
        // have letters for, are in the line of facts.
        for (std::size_t start = 0; start < coverage.sample.size() && lines.size() < 3;
             start += 16) {
            lines.push_back({coverage.sample.substr(start, 16), 32});
        }
        for (const int pixels : {12, 18, 24, 36, 48}) {
            lines.push_back({coverage.sample.substr(0, 12), pixels});
        }
        return lines;
    }
    const std::u32string pangram = U"The quick brown fox jumps over the lazy dog";
    const std::u32string names = NamesOf(face);
    if (!names.empty()) lines.push_back({names, 24});
    lines.push_back({U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 32});
    lines.push_back({U"abcdefghijklmnopqrstuvwxyz", 32});
    lines.push_back({U"0123456789", 32});
    for (const int pixels : {12, 18, 24, 36, 48}) lines.push_back({pangram, pixels});
    return lines;
}

bool DrawSpecimen(const Face& face, const FontCoverage& covered, PicturePixels& specimen,
                  const StopRequest& stop) {
    std::vector<SpecimenLine> lines = SpecimenLines(face.Get(), covered);
    long width = 0;
    long height = 2 * MARGIN;
    for (SpecimenLine& line : lines) {
        const int em = face.SetPixelSize(line.pixels);
        if (em == 0) return false;
        const FT_Size_Metrics& metrics = face.Get()->size->metrics;
        line.ascent = std::clamp<long>((metrics.ascender + 63) >> 6, 1, 2L * em);
        line.descent = std::clamp<long>((-metrics.descender + 63) >> 6, 0, em);
        line.advance = RenderLine(face, line.text, em, stop, [](const FT_Bitmap&, long, long) {});
        if (line.advance < 0) return false;
        width = std::max(width, std::min(line.advance, WIDEST_SPECIMEN_LINE));
        height += line.ascent + line.descent + em / 2;
    }
    if (!AllocatePaper(specimen, static_cast<int>(width + 2 * MARGIN), static_cast<int>(height))) {
        return false;
    }
    long baseline = MARGIN;
    for (const SpecimenLine& line : lines) {
        const int em = face.SetPixelSize(line.pixels);
        baseline += line.ascent;
        const long drawn =
            RenderLine(face, line.text, em, stop, [&](const FT_Bitmap& coverage, long x, long y) {
                Blend(specimen, coverage, MARGIN + x, baseline + y);
            });
        if (drawn < 0) return false;
        baseline += line.descent + em / 2;
    }
    return true;
}

// Where the ink of a line falls, from its start on the baseline (y down).
struct InkBox {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

bool MeasureInk(const Face& face, const std::u32string& text, int pixels, const StopRequest& stop,
                InkBox& ink) {
    ink = InkBox();
    const int em = face.SetPixelSize(pixels);
    if (em == 0) return false;
    const auto widen = [&ink](const FT_Bitmap& coverage, long x, long y) {
        if (coverage.width == 0 || coverage.rows == 0) return;
        const long right = x + static_cast<long>(coverage.width);
        const long bottom = y + static_cast<long>(coverage.rows);
        if (ink.empty) {
            ink = {x, y, right, bottom, false};
            return;
        }
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, right);
        ink.bottom = std::max(ink.bottom, bottom);
    };
    return RenderLine(face, text, em, stop, widen) >= 0;
}

// "Aa", or a font of another script its first two characters, measured at
// one size, then drawn at the size that fills the pane, centred by its ink.
// A font without visible ones leaves the paper blank.
bool DrawThumbnail(const Face& face, const FontCoverage& covered, PixelSize pane,
                   PicturePixels& thumbnail, const StopRequest& stop) {
    const std::u32string text =
        covered.latin || covered.sample.empty() ? U"Aa" : covered.sample.substr(0, 2);
    const int width = std::min(pane.width, LARGEST_THUMBNAIL_SIDE);
    const int height = std::min(pane.height, LARGEST_THUMBNAIL_SIDE);
    if (!AllocatePaper(thumbnail, width, height)) return false;
    InkBox ink;
    if (!MeasureInk(face, text, MEASURING_SIZE, stop, ink)) return false;
    if (ink.empty) return true;
    const double scale =
        std::min(THUMBNAIL_FILL * width / static_cast<double>(ink.right - ink.left),
                 THUMBNAIL_FILL * height / static_cast<double>(ink.bottom - ink.top));
    const int size =
        std::clamp(static_cast<int>(MEASURING_SIZE * scale), 1, LARGEST_THUMBNAIL_SIDE);
    if (!MeasureInk(face, text, size, stop, ink)) return false;
    if (ink.empty) return true;
    const long x = (width - (ink.right - ink.left)) / 2 - ink.left;
    const long y = (height - (ink.bottom - ink.top)) / 2 - ink.top;
    return RenderLine(face, text, face.SetPixelSize(size), stop,
                      [&](const FT_Bitmap& coverage, long glyphX, long glyphY) {
                          Blend(thumbnail, coverage, x + glyphX, y + glyphY);
                      }) >= 0;
}

}  // namespace

bool DrawFontPreview(const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
                     PicturePixels& specimen, PicturePixels& thumbnail, const StopRequest& stop,
                     FileFacts* facts) {
    const Face face(bytes);
    const FontCoverage covered = face.Valid() ? CoverageOf(face.Get()) : FontCoverage();
    const bool drawn = face.Valid() && DrawSpecimen(face, covered, specimen, stop) &&
                       (thumbnailPane.width <= 0 || thumbnailPane.height <= 0 ||
                        DrawThumbnail(face, covered, thumbnailPane, thumbnail, stop));
    if (!drawn) {
        specimen = PicturePixels();
        thumbnail = PicturePixels();
    } else if (facts != nullptr) {
        *facts = FontFacts(face.Library(), face.Get(), bytes);
    }
    return drawn;
}

bool DrawFontThumbnail(const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
                       PicturePixels& thumbnail, const StopRequest& stop) {
    const Face face(bytes);
    if (!face.Valid() || thumbnailPane.width <= 0 || thumbnailPane.height <= 0 ||
        !DrawThumbnail(face, CoverageOf(face.Get()), thumbnailPane, thumbnail, stop)) {
        thumbnail = PicturePixels();
        return false;
    }
    return true;
}
