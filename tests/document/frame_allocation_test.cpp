/*
 * Checks how frames are created, cropped, appended and given an alpha plane, both when memory
 * suffices and when it doesn't. Source supplies images whose red and alpha depend on the position,
 * so a pixel copied from the wrong place shows. Failure is reported by an image whose IsOk is
 * false, or by a false result from InitAlphaChecked, and the last test provokes it in a child
 * process with little address space.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/frame_allocation.h"
#include "document/sprite_file_test_util.h"

TEST(TransparentImage, IsBlackAndClearOrUnusable)
{
    const wxImage one = MakeTransparentImage(1, 1);
    ASSERT_TRUE(one.IsOk());
    ASSERT_TRUE(one.HasAlpha());
    EXPECT_EQ(one.GetRed(0, 0) | one.GetGreen(0, 0) | one.GetBlue(0, 0), 0);
    EXPECT_EQ(one.GetAlpha(0, 0), 0);

    const wxImage wide = MakeTransparentImage(300, 7);
    ASSERT_TRUE(wide.IsOk());
    EXPECT_EQ(wide.GetAlpha(299, 6), 0);

    // Sizes wxImage can't hold come back unusable instead of overflowing.
    const std::pair<int, int> bad[] = {{0, 5}, {5, 0}, {-1, 4}, {40000, 20000}, {65535, 65535}};
    // 40000 x 20000 pixels need 2,400,000,000 bytes of RGB, more than a signed 32-bit int can
    // count.
    for (const auto& [w, h] : bad)
        EXPECT_FALSE(MakeTransparentImage(w, h).IsOk()) << w << "x" << h;
}

namespace {

// 4 x 4 source whose pixel (x, y) has red 10x + y + 1, alpha 100 + x + y.
wxImage Source(bool withAlpha)
{
    wxImage image(4, 4);
    if (withAlpha)
        image.InitAlpha();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Red runs from 1 to 34 and differs for each pixel, so a copied pixel can't pass for
            // the black of an uncovered one.
            image.SetRGB(x, y, 10 * x + y + 1, 7, 9);
            if (withAlpha)
                image.SetAlpha(x, y, 100 + x + y);
        }
    return image;
}

}  // namespace

TEST(Crop, CopiesOnlyTheOverlap)
{
    struct Case {
        int x, y;
    };
    const wxImage source = Source(true);
    // The offsets reach past each side of the source; at (5, 0) nothing overlaps, and the crop is
    // still a usable, wholly clear 4 x 4 image.
    for (const Case c : {Case{2, 2}, Case{-1, 0}, Case{0, -3}, Case{-2, 1}, Case{5, 0}, Case{0, 0}}) {
        const wxImage crop = CropFrame(source, c.x, c.y, 4, 4);
        ASSERT_TRUE(crop.IsOk());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // For the crop at (-2, 1), pixel (2, 0) comes from source (0, 1), with red 2 and
                // alpha 101; pixel (1, 0) would need column -1 and stays clear.
                const int sx = c.x + x, sy = c.y + y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " pixel " << x << "," << y);
                EXPECT_EQ(crop.GetRed(x, y), inside ? 10 * sx + sy + 1 : 0);
                EXPECT_EQ(crop.GetBlue(x, y), inside ? 9 : 0);
                EXPECT_EQ(crop.GetAlpha(x, y), inside ? 100 + sx + sy : 0);
            }
    }
    EXPECT_EQ(source.GetAlpha(0, 0), 100);  // source untouched

    const wxImage opaque = CropFrame(Source(false), 1, 1, 2, 5);
    ASSERT_EQ(opaque.GetHeight(), 5);
    EXPECT_EQ(opaque.GetAlpha(0, 0), 255);
    EXPECT_EQ(opaque.GetAlpha(1, 2), 255);
    EXPECT_EQ(opaque.GetAlpha(0, 3), 0);  // below the source

    EXPECT_FALSE(CropFrame(source, 0, 0, 0, 3).IsOk());
}

TEST(AppendFrameTest, GivesEveryFrameAnAlphaPlane)
{
    std::vector<wxImage> frames;
    const wxImage plain = Source(false);
    AppendFrame(frames, plain);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_TRUE(frames[0].HasAlpha());
    EXPECT_EQ(frames[0].GetAlpha(3, 3), 255);
    EXPECT_EQ(frames[0].GetRed(3, 2), plain.GetRed(3, 2));
    EXPECT_FALSE(plain.HasAlpha());  // the caller's image keeps its data

    wxImage masked = Source(false);
    masked.SetRGB(1, 2, 1, 2, 3);
    masked.SetRGB(2, 0, 1, 2, 3);
    masked.SetMaskColour(1, 2, 3);
    AppendFrame(frames, masked);
    // This reference points into the vector, so it may only be used until the next AppendFrame,
    // which can move the elements.
    const wxImage& cut = frames[1];
    ASSERT_TRUE(cut.HasAlpha());
    EXPECT_FALSE(cut.HasMask());
    EXPECT_EQ(cut.GetAlpha(1, 2), 0);
    EXPECT_EQ(cut.GetAlpha(2, 0), 0);
    EXPECT_EQ(cut.GetAlpha(0, 0), 255);
    EXPECT_TRUE(masked.HasMask());

    const wxImage alpha = Source(true);
    AppendFrame(frames, alpha);
    EXPECT_EQ(frames[2].GetAlpha(1, 1), 102);

    // An unusable image still takes its place in the list, so later frames keep their indices.
    AppendFrame(frames, wxImage());
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frames[3].IsOk());
}

TEST(AlphaPlane, AddedAsInitAlphaWouldOrNotAtAll)
{
    // The plane wxImage::InitAlpha would give: the mask colour transparent,
    // the mask gone.
    wxImage masked = Source(false);
    masked.SetRGB(1, 2, 1, 2, 3);
    masked.SetMaskColour(1, 2, 3);
    // Copy makes separate pixel data; a plain assignment would share it with masked.
    wxImage expected = masked.Copy();
    expected.InitAlpha();
    ASSERT_TRUE(InitAlphaChecked(masked));
    EXPECT_FALSE(masked.HasMask());
    EXPECT_EQ(std::vector<unsigned char>(masked.GetAlpha(), masked.GetAlpha() + 16),
              std::vector<unsigned char>(expected.GetAlpha(), expected.GetAlpha() + 16));
    wxImage own = Source(true);
    ASSERT_TRUE(InitAlphaChecked(own));
    EXPECT_EQ(own.GetAlpha(1, 1), 102);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators abort on a failed allocation instead of failing it";
#else
    // Where the plane, or a copy, can't be had, nothing is half made.
    const int side = 20000;
    const size_t pixels = size_t(side) * side;
    unsigned char* rgb = spritetest::UntouchedPixels(pixels * 3);
    if (!rgb)
        GTEST_SKIP() << "cannot reserve the address space";
    // The pixels are mapped before the child's limit applies, so the image can be built there, but
    // the 400,000,000 bytes of an alpha plane don't fit in 64 MiB.
    EXPECT_TRUE(spritetest::InChildWithAddressSpaceLimit(size_t(64) << 20, [&] {
        // The last argument makes the data static: wxImage won't free it, and the munmap below
        // does.
        wxImage big(side, side, rgb, true);
        std::vector<wxImage> frames;
        AppendFrame(frames, big);
        return !InitAlphaChecked(big) && !big.HasAlpha() && !CopyWithAlpha(big).IsOk() && frames.size() == 1 &&
               !frames[0].IsOk();
    }));
    munmap(rgb, pixels * 3);
#endif
}
