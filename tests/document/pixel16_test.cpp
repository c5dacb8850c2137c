/*
 * Checks the conversion between 8-bit RGB with alpha and 16-bit pixels in 565 and 555 layout.
 * Fixed colours and values pin the rules: 0 means transparent, an alpha of 128 or more counts as
 * opaque, and an opaque colour that would pack to 0 is stored as the darkest non-zero value. The
 * bulk functions are then compared with their scalar versions and with per-value unpacking over
 * whole ranges and odd lengths, because vector code handles leftover pixels separately.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/pixel16.h"

namespace {

// A negative alpha leaves the image without an alpha plane, which packs as opaque.
wxImage Pixel(unsigned char r, unsigned char g, unsigned char b, int alpha = -1)
{
    wxImage image(1, 1);
    image.SetRGB(0, 0, r, g, b);
    if (alpha >= 0) {
        image.InitAlpha();
        image.SetAlpha(0, 0, uint8_t(alpha));
    }
    return image;
}

// Packs through both paths, so each known colour also checks that they agree. An empty result
// gives 0xDEAD, which is no expected value here, instead of reading a missing element.
uint16_t PackOne(const wxImage& image, int is555)
{
    const std::vector<uint16_t> packed = PackPixels16(image, is555);
    EXPECT_EQ(packed, PackPixels16Scalar(image, is555));
    return packed.empty() ? 0xDEAD : packed[0];
}

// Index of the first difference, or -1.
long long FirstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    if (a.size() != b.size())
        return 0;
    // memcmp settles the usual equal case for millions of pixels; the slow loop runs just to find
    // where they differ.
    if (std::memcmp(a.data(), b.data(), a.size() * 2) == 0)
        return -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return (long long)i;
    return -1;
}

}  // namespace

TEST(Pack16, KnownColours)
{
    struct Case {
        unsigned char r, g, b;
        int alpha;  // -1: no alpha channel
        uint16_t v565, v555;
    };
    // 200, 100, 50 in 565 keeps 25, 25 and 6 after shifts by 3, 2 and 3: 0xC800 + 0x0320 + 0x0006
    // = 0xCB26. In 555 green is shifted by 3 as well and gives 12, so the sum is 0x6400 + 0x0180 +
    // 0x0006 = 0x6586. Opaque black becomes 0x0821 or 0x0421, a 1 in the lowest bit of each
    // channel.
    const Case cases[] = {
        {255, 255, 255, 255, 0xFFFF, 0x7FFF},
        {0, 0, 0, 255, 0x0821, 0x0421},
        {7, 3, 7, 255, 0x0821, 0x0421},
        {0, 4, 0, 255, 0x0020, 0x0421},  // green survives only in 565
        {0, 8, 0, -1, 0x0040, 0x0020},
        {200, 100, 50, 127, 0, 0},
        {200, 100, 50, 128, 0xCB26, 0x6586},
        {0, 0, 0, 0, 0, 0},
        {255, 0, 0, -1, 0xF800, 0x7C00},
    };
    for (const Case& c : cases) {
        const wxImage image = Pixel(c.r, c.g, c.b, c.alpha);
        EXPECT_EQ(PackOne(image, 0), c.v565) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " a" << c.alpha;
        EXPECT_EQ(PackOne(image, 1), c.v555) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " a" << c.alpha;
    }

    wxImage masked = Pixel(10, 20, 30);
    masked.SetMaskColour(10, 20, 30);  // a mask doesn't make a pixel transparent
    EXPECT_NE(PackOne(masked, 0), 0);

    EXPECT_TRUE(PackPixels16(wxImage(), 0).empty());
    EXPECT_TRUE(PackPixels16Scalar(wxImage(), 1).empty());
}

TEST(Unpack16, KnownValues)
{
    struct Case {
        uint16_t v;
        int is555;
        uint8_t r, g, b;
    };
    // The top channel value widens to 255 and a 1 to 8, or to 4 for the six-bit green. Bit 15
    // plays no part in 555, so 0x8000 is black.
    const Case cases[] = {
        {0x0821, 0, 8, 4, 8},    {0xF800, 0, 255, 0, 0}, {0x07E0, 0, 0, 255, 0},
        {0xFFFF, 0, 255, 255, 255}, {0x8000, 1, 0, 0, 0},  {0x7C1F, 1, 255, 0, 255},
        {0x0421, 1, 8, 8, 8},
    };
    for (const Case& c : cases) {
        const Rgb8 rgb = UnpackPixel16(c.v, c.is555);
        EXPECT_EQ(rgb.r, c.r) << std::hex << c.v;
        EXPECT_EQ(rgb.g, c.g) << std::hex << c.v;
        EXPECT_EQ(rgb.b, c.b) << std::hex << c.v;
    }
    // Opaque black read from 555 bit 15 packs back to the darkest non-zero value.
    const Rgb8 black = UnpackPixel16(0x8000, 1);
    EXPECT_EQ(PackOne(Pixel(black.r, black.g, black.b, 255), 1), 0x0421);
}

// Every 16-bit value, both layouts: packing what was unpacked gives the value
// back (bit 15 of 555 carries nothing), through both pack paths.
TEST(Pack16, RoundTripsEveryValue)
{
    for (int is555 = 0; is555 <= 1; ++is555) {
        wxImage image(256, 256);
        image.InitAlpha();
        std::vector<uint16_t> expected(65536);
        for (unsigned v = 0; v < 65536; ++v) {
            // Zero is the transparent pixel, so it gets black and alpha 0 here and isn't passed to
            // UnpackPixel16.
            const Rgb8 c = v ? UnpackPixel16(uint16_t(v), is555) : Rgb8{0, 0, 0};
            image.SetRGB(int(v % 256), int(v / 256), c.r, c.g, c.b);
            image.SetAlpha(int(v % 256), int(v / 256), v ? 255 : 0);
            uint16_t want = uint16_t(is555 ? v & 0x7FFF : v);
            // This happens for 0x8000 in 555: without bit 15 it is opaque black, which packs to
            // 0x0421.
            if (v != 0 && want == 0)
                want = 0x0421;
            expected[v] = want;
        }
        EXPECT_EQ(FirstDifference(PackPixels16(image, is555), expected), -1) << "is555 " << is555;
        EXPECT_EQ(FirstDifference(PackPixels16Scalar(image, is555), expected), -1) << "is555 " << is555;
    }
}

// The vector path against the scalar one over every 24-bit colour, with the
// alphas around the threshold, no alpha, and an alpha that changes per pixel;
// 4099 x 4099 leaves a tail of 9 pixels.
TEST(Pack16, VectorPathMatchesScalarOverEveryColour)
{
    // 4099 x 4099 is 16,801,801 pixels, a little more than the 16,777,216 colours, so the mask
    // below starts the colours again for the last 24,585.
    const int side = 4099;
    wxImage image(side, side);
    unsigned char* rgb = image.GetData();
    const size_t count = size_t(side) * side;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t colour = uint32_t(i) & 0xFFFFFF;
        rgb[i * 3] = uint8_t(colour >> 16);
        rgb[i * 3 + 1] = uint8_t(colour >> 8);
        rgb[i * 3 + 2] = uint8_t(colour);
    }
    // -1 has to come first: once the alpha plane is added it stays for the later rounds. 256 fits
    // no byte and selects the pattern that changes per pixel.
    for (int alpha : {-1, 0, 127, 128, 255, 256}) {
        if (alpha >= 0) {
            if (!image.HasAlpha())
                image.InitAlpha();
            unsigned char* a = image.GetAlpha();
            for (size_t i = 0; i < count; ++i)
                a[i] = alpha == 256 ? uint8_t(i * 37 + (i >> 8)) : uint8_t(alpha);
        }
        for (int is555 = 0; is555 <= 1; ++is555)
            EXPECT_EQ(FirstDifference(PackPixels16(image, is555), PackPixels16Scalar(image, is555)), -1)
                << "alpha " << alpha << " is555 " << is555;
    }
}

TEST(Pack16, VectorPathMatchesScalarOnEveryTail)
{
    uint32_t seed = 12345;
    // Pixel counts from 1 to 105 end at many different places within a vector step; the fixed seed
    // repeats the same pixels on each run.
    for (int width = 1; width <= 35; ++width)
        for (int height = 1; height <= 3; ++height) {
            wxImage image(width, height);
            image.InitAlpha();
            for (int i = 0; i < width * height; ++i) {
                seed = seed * 1664525u + 1013904223u;
                image.GetData()[i * 3] = uint8_t(seed >> 8);
                image.GetData()[i * 3 + 1] = uint8_t(seed >> 16);
                image.GetData()[i * 3 + 2] = uint8_t(seed >> 24) & 0x0F;  // plenty of near-black
                image.GetAlpha()[i] = uint8_t(seed);
            }
            for (int is555 = 0; is555 <= 1; ++is555)
                ASSERT_EQ(PackPixels16(image, is555), PackPixels16Scalar(image, is555))
                    << width << "x" << height << " is555 " << is555;
        }
}

// The bulk unpack of the readers, both paths, against the per-value rule for
// every value, and from shifted starts with odd counts for the tails.
TEST(Unpack16, BulkMatchesPerValueRule)
{
    std::vector<uint8_t> values(65536 * 2 + 64);
    for (unsigned v = 0; v < 65536; ++v) {
        // Values are stored low byte first: 0x1234 becomes 0x34, 0x12.
        values[v * 2] = uint8_t(v);
        values[v * 2 + 1] = uint8_t(v >> 8);
    }
    for (int is555 = 0; is555 <= 1; ++is555) {
        std::vector<uint8_t> expectedRgb(65536 * 3), expectedAlpha(65536);
        for (unsigned v = 0; v < 65536; ++v) {
            const Rgb8 c = v ? UnpackPixel16(uint16_t(v), is555) : Rgb8{0, 0, 0};
            expectedRgb[v * 3] = c.r;
            expectedRgb[v * 3 + 1] = c.g;
            expectedRgb[v * 3 + 2] = c.b;
            expectedAlpha[v] = v ? 255 : 0;
        }
        for (auto unpack : {&UnpackPixels16, &UnpackPixels16Scalar}) {
            std::vector<uint8_t> rgb(65536 * 3), alpha(65536);
            unpack(values.data(), 65536, is555, rgb.data(), alpha.data());
            EXPECT_EQ(rgb, expectedRgb) << "is555 " << is555;
            EXPECT_EQ(alpha, expectedAlpha) << "is555 " << is555;
        }
        // Every tail length after zero, one and two vector steps, from
        // starts that are not a multiple of the vector width.
        std::vector<size_t> counts = {1001};
        for (size_t count = 0; count <= 48; ++count)
            counts.push_back(count);
        for (size_t start : {0u, 1u, 7u, 40000u})
            for (size_t count : counts)
                for (auto unpack : {&UnpackPixels16, &UnpackPixels16Scalar}) {
                    // One extra byte at the end of each buffer is a guard; it also keeps the
                    // buffers non-empty when count is 0.
                    std::vector<uint8_t> rgb(count * 3 + 1, 0xEE), alpha(count + 1, 0xEE);
                    unpack(values.data() + start * 2, count, is555, rgb.data(), alpha.data());
                    ASSERT_EQ(0, std::memcmp(rgb.data(), &expectedRgb[start * 3], count * 3)) << start << "+" << count;
                    ASSERT_EQ(0, std::memcmp(alpha.data(), &expectedAlpha[start], count)) << start << "+" << count;
                    EXPECT_EQ(rgb[count * 3], 0xEE);  // nothing written past the end
                    EXPECT_EQ(alpha[count], 0xEE);
                }
    }
}
