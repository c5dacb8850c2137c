#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rgb_print.h"
#include "tint/hsl_adjust.h"

using tint::HslShift;
using tint::Rgb;

namespace {

}  // namespace

TEST(HslAdjust, KnownResults)
{
    struct Case {
        Rgb in;
        HslShift shift;
        Rgb out;
    };
    const Case cases[] = {
        {{200, 100, 50}, {120, 0, 0}, {50, 200, 100}},
        {{200, 100, 50}, {-120, 0, 0}, {100, 50, 200}},
        {{200, 100, 50}, {480, 0, 0}, {50, 200, 100}},  // wraps past 360
        {{200, 100, 50}, {0, -100, 0}, {125, 125, 125}},
        {{200, 100, 50}, {0, 0, 100}, {255, 255, 255}},
        {{200, 100, 50}, {0, 0, -100}, {0, 0, 0}},
        {{255, 0, 0}, {180, 0, 0}, {0, 255, 255}},
        {{255, 0, 0}, {0, 0, 50}, {255, 128, 128}},
        // Greys stay grey under hue and saturation changes.
        {{90, 90, 90}, {77, 100, 0}, {90, 90, 90}},
        {{90, 90, 90}, {-180, -100, 0}, {90, 90, 90}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tint::AdjustHsl(c.in, c.shift), c.out)
            << c.in << " shift " << c.shift.hue << ' ' << c.shift.saturation << ' ' << c.shift.lightness;
}

TEST(HslAdjust, ZeroShiftIsIdentity)
{
    // Every colour on a coarse lattice plus every grey.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 1) {
                const Rgb in{uint8_t(r), uint8_t(g), uint8_t(b)};
                const Rgb out = tint::AdjustHsl(in, {});
                if (!(out == in))
                    FAIL() << in << " became " << out;
            }
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(tint::AdjustHsl(Rgb{uint8_t(v), uint8_t(v), uint8_t(v)}, {}), (Rgb{uint8_t(v), uint8_t(v), uint8_t(v)}));
}

TEST(HslAdjust, HueLightnessToRgb)
{
    EXPECT_EQ(tint::HueLightnessToRgb(0, 0.5), (Rgb{255, 0, 0}));
    EXPECT_EQ(tint::HueLightnessToRgb(120, 0.5), (Rgb{0, 255, 0}));
    EXPECT_EQ(tint::HueLightnessToRgb(240, 0.5), (Rgb{0, 0, 255}));
    // Holds only when the arithmetic runs as written, without fused
    // multiply-adds.
    EXPECT_EQ(tint::HueLightnessToRgb(359, 0.95), (Rgb{255, 229, 230}));
    EXPECT_EQ(tint::HueLightnessToRgb(200, 1.0), (Rgb{255, 255, 255}));
    EXPECT_EQ(tint::HueLightnessToRgb(200, 0.0), (Rgb{0, 0, 0}));
}

TEST(HslAdjust, VectorisedPixelsMatchScalar)
{
    // Fixed colours with both ends of every channel (so ties and pure
    // primaries), every grey and its neighbours one step off; then fresh
    // noise for every shift, so rounding ties of many colours get met.
    std::vector<unsigned char> colours;
    auto add = [&](int r, int g, int b) { colours.insert(colours.end(), {uint8_t(r), uint8_t(g), uint8_t(b)}); };
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                add(r, g, b);
    for (int v = 0; v < 256; ++v) {
        add(v, v, v);
        add(v, v, v ^ 1);
        add(v ^ 1, v, v);
        add(v, v ^ 1, v);
    }
    const size_t fixed = colours.size();
    // An odd count leaves a tail for the plain loop.
    colours.resize(fixed + 3 * 1501);
    const size_t count = colours.size() / 3;
    // A quarter hidden, after a hidden run long enough to skip whole steps.
    std::mt19937 rng(11);
    std::vector<unsigned char> alpha(count);
    for (size_t i = 0; i < count; ++i)
        alpha[i] = i < 48 || rng() % 4 == 0 ? 0 : uint8_t(1 + rng() % 255);

    // Hue wraps both ways and past a full turn (the plain fallback), and
    // saturation and lightness reach their ends; every other shift with
    // some pixels hidden.
    const int hues[] = {-720, -361, -360, -359, -181, -180, -179, -120, -61, -1, 0,
                        1,    59,   60,   179,  180,  181,  300,  359,  360, 480};
    const int percents[] = {-100, -99, -67, -50, -33, -5, -1, 0, 1, 5, 33, 50, 67, 99, 100};
    bool withAlpha = false;
    for (const int hue : hues)
        for (const int saturation : percents)
            for (const int lightness : percents) {
                withAlpha = !withAlpha;
                for (size_t i = fixed; i < colours.size(); ++i)
                    colours[i] = uint8_t(rng());
                const tint::HslShift shift{hue, saturation, lightness};
                std::vector<unsigned char> fast = colours, plain = colours;
                const unsigned char* a = withAlpha ? alpha.data() : nullptr;
                tint::AdjustHslPixels(shift, fast.data(), a, count);
                tint::AdjustHslPixelsScalar(shift, plain.data(), a, count);
                if (fast == plain)
                    continue;
                size_t i = 0;
                while (fast[i] == plain[i])
                    ++i;
                i /= 3;
                FAIL() << Rgb{colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]} << " shift " << hue << ' '
                       << saturation << ' ' << lightness << " alpha " << withAlpha << ": "
                       << Rgb{fast[3 * i], fast[3 * i + 1], fast[3 * i + 2]} << " instead of "
                       << Rgb{plain[3 * i], plain[3 * i + 1], plain[3 * i + 2]};
            }
}
