#include <gtest/gtest.h>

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
