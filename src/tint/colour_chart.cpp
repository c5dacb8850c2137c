/*
 * Computes the HSL chart and the hue strip pixel by pixel. The images are created without
 * clearing, so the loops must write every pixel; one pointer runs through the data, three bytes a
 * step, in row order.
 */
#include "tint/colour_chart.h"

#include <algorithm>
#include <cmath>

#include "tint/hsl_adjust.h"

namespace tint {

namespace {

constexpr int kChartWidth = 360;
constexpr int kChartHeight = 120;

unsigned char ChartByte(double value)
{
    return static_cast<unsigned char>(std::clamp(std::lround(value * 255.0), 0L, 255L));
}

// Hue x at saturation 0.4 and lightness l.
Rgb MutedHue(int x, double l)
{
    // c is the spread between the highest and lowest channel, v the middle channel's part of it,
    // and m lifts all three to the lightness. For x 30 and l 0.5 they are 0.4, 0.2 and 0.3, so
    // red, green and blue are 0.7, 0.5 and 0.3.
    const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * 0.4;
    const double h = x / 60.0;
    const double m = l - c / 2.0;
    const double v = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r, g, b;
    if (x < 60)
        r = c, g = v, b = 0;
    else if (x < 120)
        r = v, g = c, b = 0;
    else if (x < 180)
        r = 0, g = c, b = v;
    else if (x < 240)
        r = 0, g = v, b = c;
    else if (x < 300)
        r = v, g = 0, b = c;
    else
        r = c, g = 0, b = v;
    return {ChartByte(r + m), ChartByte(g + m), ChartByte(b + m)};
}

}  // namespace

// Column 0 gives 1, not 0 (255 / 360 rounds up), and column 359 gives 255.
unsigned char ChartGrey(int x)
{
    // Real division: the integer quotient would lose up to one step in half
    // of the columns.
    return static_cast<unsigned char>(std::clamp(std::lround((x + 1) * 255.0 / 360.0), 0L, 255L));
}

wxImage ColourChart()
{
    wxImage chart(kChartWidth, kChartHeight, false);
    unsigned char* p = chart.GetData();
    for (int y = 0; y < kChartHeight; ++y)
        for (int x = 0; x < kChartWidth; ++x, p += 3) {
            Rgb c;
            if (y < 80) {
                // Row 0 has lightness 0.95 and row 79 has 0.05, so neither end is plain white or
                // black.
                c = HueLightnessToRgb(x, 0.95 - y * 0.9 / 79.0);
            } else if (y < 105) {
                c = MutedHue(x, 0.75 - (y - 80) * 0.5 / 24.0);
            } else {
                const unsigned char v = ChartGrey(x);
                c = {v, v, v};
            }
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
        }
    return chart;
}

wxImage HueStrip()
{
    wxImage strip(kChartWidth, 1, false);
    unsigned char* p = strip.GetData();
    for (int x = 0; x < kChartWidth; ++x, p += 3) {
        const Rgb c = HueLightnessToRgb(x, 0.5);
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
    }
    return strip;
}

}  // namespace tint
