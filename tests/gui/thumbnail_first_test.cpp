/*
 * Checks that a thumbnail can be shown without waiting for the full picture. One test calls the
 * JPEG and WebP decoders directly on generated bytes and compares the reduced sizes they give. The
 * other runs the real window twice over the same folder: the first session fills the shared cache,
 * the test then overwrites the cached entry with another colour, and the second session must show
 * that colour. Telling the source by colour works only because the picture file itself stays
 * unchanged between the sessions.
 */
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <wx/image.h>

#include "preview_client/thumbnail_cache_files.h"
#include "preview_process/pictures/jpeg_thumbnail.h"
#include "preview_process/pictures/webp_decode.h"
#include "support/frame_fixture.h"

namespace {

// A picture of one colour, as the bytes of `type`.
std::string PictureBytes(int width, int height, unsigned char red, unsigned char green,
                         wxBitmapType type) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), red, green, 0);
    // The name is reused by each call and says nothing of the format, so the type is passed to
    // SaveFile explicitly.
    const std::string name = "picture.tmp";
    // wxImage takes ownership of the handler; the check keeps later calls from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    image.SaveFile(name, type);
    return ReadFile(name);
}

std::string WebpBytes(int width, int height) {
    std::string rgb;
    for (int i = 0; i < width * height; ++i) rgb += std::string{'\xF0', '\x10', '\x10'};
    uint8_t* output = nullptr;
    // The stride of 3 * width matches the three bytes per pixel appended above, with no padding
    // between rows.
    const size_t size = WebPEncodeLosslessRGB(reinterpret_cast<const uint8_t*>(rgb.data()), width,
                                              height, 3 * width, &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    // The encoder allocated this buffer, so it is released with the library's own function once
    // the bytes are copied.
    WebPFree(output);
    return bytes;
}

std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

class ThumbnailFirstTest : public FrameTest {
  protected:
    // The colour at the middle of the thumbnail pane's picture.
    wxColour ThumbnailColour() {
        const wxBitmap& bitmap = Probe().ThumbBitmap()->GetBitmap();
        if (!bitmap.IsOk()) return wxColour();
        const wxImage image = bitmap.ConvertToImage();
        const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};

// The quick decodes stop at the smallest size that covers the pane.
TEST_F(ThumbnailFirstTest, ScaledDecodesCoverThePaneAndNoMore) {
    const std::vector<unsigned char> jpeg =
        Bytes(PictureBytes(1024, 512, 250, 0, wxBITMAP_TYPE_JPEG));
    // The 1024x512 picture shrinks by halves until a side would no longer cover the pane. For
    // 100x100 an eighth gives 128x64, too low, so a quarter is used: 256x128. For 200x200 a
    // quarter is too low as well, which leaves 512x256. A pane wider than the picture gets it at
    // full size.
    const struct {
        int width, height;
        int decodedWidth, decodedHeight;
    } jpegCases[] = {
        {100, 50, 128, 64}, {100, 100, 256, 128}, {200, 200, 512, 256}, {4000, 10, 1024, 512}};
    for (const auto& c : jpegCases) {
        PicturePixels pixels;
        ASSERT_TRUE(DecodeJpegThumbnail(jpeg, c.width, c.height, pixels, {})) << c.width;
        EXPECT_EQ(pixels.width, c.decodedWidth);
        EXPECT_EQ(pixels.height, c.decodedHeight);
        EXPECT_GT(pixels.rgb.get()[0], 200) << "red";
    }
    PicturePixels pixels;
    // The bytes open like a JPEG but hold no picture, so the decoder must report failure.
    EXPECT_FALSE(DecodeJpegThumbnail(Bytes("\xFF\xD8\xFF\xE0 no more"), 10, 10, pixels, {}));

    const std::vector<unsigned char> webp = Bytes(WebpBytes(800, 400));
    // The height decides here: 400 shrinks to 100, and 800 by the same factor to 200, so the
    // shorter side just covers the pane.
    ASSERT_TRUE(DecodeWebpThumbnail(webp, 100, 100, pixels));
    EXPECT_EQ(pixels.width, 200);
    EXPECT_EQ(pixels.height, 100);
    EXPECT_GT(pixels.rgb.get()[0], 200) << "red";
    ASSERT_TRUE(DecodeWebpThumbnail(webp, 2000, 2000, pixels));
    EXPECT_EQ(pixels.width, 800) << "never larger than the picture";
}

// A picture decoded once leaves its thumbnail in the shared cache; the next
// run takes it from there before it decodes the picture. A picture that
// cannot be read leaves its mark in the cache's "fail" folder.
TEST_F(ThumbnailFirstTest, TheNextRunTakesTheCachedThumbnail) {
    WriteFile("assets/A/photo.jpg", PictureBytes(2048, 1024, 250, 0, wxBITMAP_TYPE_JPEG));
    WriteFile("assets/A/broken.png", "\x89PNG\r\n\x1a\n broken");
    OpenFrame();
    ClickRow(1);  // A/photo
    ASSERT_TRUE(PumpUntil([this] { return Probe().FullBitmap()->GetImage().IsOk(); }));
    EXPECT_GT(ThumbnailColour().Red(), 200);

    struct stat info;
    ASSERT_EQ(stat("assets/A/photo.jpg", &info), 0);
    // The key is made from the absolute path and the file's stat data, so the photo must not be
    // touched before the second session.
    const ThumbnailKey key = *ThumbnailKeyOf(m_folder.Path() + "/assets/A/photo.jpg", info);
    const wxSize pane = Probe().ThumbPanel()->GetClientSize();
    // The cache path depends on the pane's size, which has to be read while the window is open.
    const std::string cached =
        CachedThumbnailPath(key, ThumbnailSizeForPane(pane.GetWidth(), pane.GetHeight()));
    ASSERT_TRUE(PathExists(cached));
    struct stat cachedInfo;
    ASSERT_EQ(stat(cached.c_str(), &cachedInfo), 0);
    EXPECT_EQ(cachedInfo.st_mode & 0777, 0600u);

    ClickRow(0);  // A/broken
    // The mark may be written after ClickRow returns, so the test polls for it.
    ASSERT_TRUE(PumpUntil([&] {
        struct stat brokenInfo;
        stat("assets/A/broken.png", &brokenInfo);
        return PathExists(FailedThumbnailPath(
            *ThumbnailKeyOf(m_folder.Path() + "/assets/A/broken.png", brokenInfo)));
    }));
    CloseFrame();

    // Green in the cache: what shows first comes from there, not from the file.
    const unsigned char green[3 * 4] = {0, 250, 0, 0, 250, 0, 0, 250, 0, 0, 250, 0};
    // The same path and key are used as for the real thumbnail, so the entry still matches the
    // unchanged photo.
    ASSERT_TRUE(WriteCachedThumbnail(cached, key, 2, 2, green, nullptr));
    OpenFrame();
    ClickRow(1);
    ASSERT_TRUE(PumpUntil([this] { return Probe().FullBitmap()->GetImage().IsOk(); }));
    // The full picture has arrived by now, so this also shows that its red does not replace the
    // cached thumbnail.
    EXPECT_GT(ThumbnailColour().Green(), 200);
    EXPECT_LT(ThumbnailColour().Red(), 50);
}

}  // namespace
