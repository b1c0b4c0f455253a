/*
 * Checks two PNG readers against each other, pixel by pixel. ImageMagick's convert writes one
 * small picture in nine variants of colour type, depth, transparency and interlacing. DecodePng
 * with ImageOfPixels and wxPNGHandler then load the same file, and size, transparency, alpha and
 * colour must match with no tolerance.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/wfstream.h>

#include "harness/temp_folder.h"
#include "preview_client/picture_image.h"
#include "preview_process/pictures/png_decode.h"

namespace {

// The faster PNG reader, which the preview process uses in place of the
// toolkit's, must show exactly what the toolkit's own reader shows, for every
// kind of PNG that ImageMagick writes.
TEST(PngReaderTest, ReadsEveryKindOfPngAsTheToolkitDoes) {
    TempWorkingFolder folder;
    // The single quotes are for the shell that std::system starts: without them '#' would begin a
    // shell comment and the draw command would split into several arguments.
    const std::string picture =
        "-size 37x23 gradient:red-blue -fill '#40ff4080' "
        "-draw 'rectangle 5,5 20,15' ";
    // The name at the end of `arguments` must equal `file`, since the loop opens `file` once
    // convert has run.
    const struct {
        std::string file, arguments;
    } kinds[] = {
        {"rgb.png", picture + "-alpha off PNG24:rgb.png"},
        {"rgba.png", picture + "PNG32:rgba.png"},
        {"deep.png", picture + "-alpha off PNG48:deep.png"},
        {"deep-alpha.png", picture + "PNG64:deep-alpha.png"},
        {"grey.png", picture + "-alpha off -type Grayscale grey.png"},
        {"grey-alpha.png", picture + "-type GrayscaleAlpha grey-alpha.png"},
        {"palette.png", picture + "-alpha off PNG8:palette.png"},
        {"palette-alpha.png",
         picture + "-channel A -threshold 50% +channel PNG8:palette-alpha.png"},
        {"interlaced.png", picture + "-interlace PNG PNG32:interlaced.png"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        ASSERT_EQ(std::system(("convert " + kind.arguments).c_str()), 0);
        const std::string bytes = ReadFile(kind.file);
        PicturePixels pixels;
        ASSERT_TRUE(DecodePng(std::vector<unsigned char>(bytes.begin(), bytes.end()), pixels,
                              [] { return false; }));
        const wxImage ours = ImageOfPixels(std::move(pixels));
        wxImage toolkits;
        wxFileInputStream stream(kind.file);
        // Calling the handler directly needs no handler registered with wxImage; false keeps it
        // from logging a failed load.
        ASSERT_TRUE(wxPNGHandler().LoadFile(&toolkits, stream, false));
        // The loops take their bounds from our image and index both, so unequal sizes must end the
        // test here.
        ASSERT_EQ(ours.GetSize(), toolkits.GetSize());
        for (int y = 0; y < ours.GetHeight(); ++y) {
            for (int x = 0; x < ours.GetWidth(); ++x) {
                // The toolkit keeps simple transparency as a mask colour.
                const bool toolkitTransparent = toolkits.IsTransparent(x, y);
                // With an alpha channel, IsTransparent means alpha below 128: 127 is transparent,
                // 128 is not.
                const bool oursTransparent = ours.IsTransparent(x, y);
                ASSERT_EQ(oursTransparent, toolkitTransparent) << x << "," << y;
                if (toolkits.HasAlpha()) {
                    ASSERT_TRUE(ours.HasAlpha());
                    ASSERT_EQ(ours.GetAlpha(x, y), toolkits.GetAlpha(x, y)) << x << "," << y;
                }
                // Such a pixel holds the mask colour in the toolkit's image, not a colour from the
                // file, so its RGB is not compared.
                if (toolkitTransparent && !toolkits.HasAlpha()) continue;
                ASSERT_EQ(ours.GetRed(x, y), toolkits.GetRed(x, y)) << x << "," << y;
                ASSERT_EQ(ours.GetGreen(x, y), toolkits.GetGreen(x, y)) << x << "," << y;
                ASSERT_EQ(ours.GetBlue(x, y), toolkits.GetBlue(x, y)) << x << "," << y;
            }
        }
    }
}

}  // namespace
