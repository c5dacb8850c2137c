// Thumbnails of the grid's cells: scaling and the cache (bitmaps need a display).
#include <gtest/gtest.h>

#include "support/gui_harness.h"
#include "views/thumbnail_cache.h"

TEST(Thumbnails, ThumbnailScaling)
{
    const struct {
        int w, h, tw, th;
    } cases[] = {
        {1, 1, 86, 86},   {40, 30, 80, 60},  {86, 86, 86, 86}, {87, 87, 86, 86},
        {200, 100, 86, 43}, {1000, 10, 86, 1}, {10, 1000, 1, 86}, {43, 20, 86, 40},
    };
    for (const auto& c : cases) {
        const wxImage t = ScaleThumbnail(gui::SolidFrame(c.w, c.h, *wxRED), 96);
        ASSERT_TRUE(t.IsOk());
        EXPECT_EQ(t.GetSize(), wxSize(c.tw, c.th)) << c.w << "x" << c.h;
        EXPECT_TRUE(t.HasAlpha()) << c.w << "x" << c.h;
    }
    EXPECT_FALSE(ScaleThumbnail(wxImage(), 96).IsOk());

    // Enlarging keeps hard pixels: a 2x1 frame becomes two solid halves.
    wxImage two(2, 1);
    two.InitAlpha();
    two.SetRGB(0, 0, 255, 0, 0);
    two.SetRGB(1, 0, 0, 0, 255);
    const wxImage big = ScaleThumbnail(two, 96);
    ASSERT_EQ(big.GetSize(), wxSize(86, 43));
    for (int x : {0, 42})
        EXPECT_EQ(big.GetRed(x, 20), 255) << x;
    for (int x : {43, 85})
        EXPECT_EQ(big.GetBlue(x, 20), 255) << x;
    // Alpha follows its pixels block for block.
    wxImage holed = gui::SolidFrame(3, 3, *wxGREEN);
    holed.SetAlpha(1, 1, 0);
    const wxImage grown = ScaleThumbnail(holed, 96);
    ASSERT_EQ(grown.GetSize(), wxSize(84, 84));
    EXPECT_EQ(grown.GetAlpha(27, 27), 255);
    EXPECT_EQ(grown.GetAlpha(28, 28), 0);
    EXPECT_EQ(grown.GetAlpha(55, 55), 0);
    EXPECT_EQ(grown.GetAlpha(56, 56), 255);
    EXPECT_EQ(grown.GetGreen(83, 83), 255);
}

TEST(Thumbnails, ThumbnailCacheReusesBoundsAndDrops)
{
    ThumbnailCache cache(3 * (86 * 86 * 4 + 256));
    std::vector<int> evicted;
    cache.onEvict = [&](int slot, const wxBitmap&) { evicted.push_back(slot); };
    std::vector<wxImage> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(gui::SolidFrame(86, 86, wxColour(i * 40, 0, 0)));

    const wxBitmap a = cache.Get(frames[0], 96, 0);
    const wxImage shared = frames[0];  // same pixel data, another value
    EXPECT_TRUE(cache.Get(shared, 96, 5).IsSameAs(a));
    EXPECT_EQ(cache.builds, 1u);
    EXPECT_FALSE(cache.Get(frames[0], 64, 0).IsSameAs(a));  // another cell size
    EXPECT_EQ(cache.builds, 2u);

    // An edit builds a new image, so it never hits the old entry.
    wxImage edited = frames[0].Copy();
    cache.Get(edited, 96, 0);
    EXPECT_EQ(cache.builds, 3u);

    // Over budget the least recently used goes and its slot is reported.
    cache.Get(frames[1], 96, 1);
    EXPECT_EQ(cache.Entries(), 3u);
    EXPECT_FALSE(evicted.empty());
    EXPECT_LE(cache.Bytes(), size_t(3 * (86 * 86 * 4 + 256)));

    cache.KeepOnly({frames[1]});
    EXPECT_EQ(cache.Entries(), 1u);
    const size_t before = cache.builds;
    cache.Get(frames[1], 96, 1);
    EXPECT_EQ(cache.builds, before);  // kept
    EXPECT_FALSE(cache.Get(wxImage(), 96, 2).IsOk());
}
