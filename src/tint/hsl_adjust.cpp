#include "tint/hsl_adjust.h"

#include <algorithm>
#include <cmath>

namespace tint {

namespace {

uint8_t ToByte(double value)
{
    const long v = std::lround(value * 255.0);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

Rgb HslToRgb(double h, double s, double l)
{
    const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
    const double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    const double m = l - c * 0.5;
    double r, g, b;
    if (h < 60) {
        r = c, g = x, b = 0;
    } else if (h < 120) {
        r = x, g = c, b = 0;
    } else if (h < 180) {
        r = 0, g = c, b = x;
    } else if (h < 240) {
        r = 0, g = x, b = c;
    } else if (h < 300) {
        r = x, g = 0, b = c;
    } else {
        r = c, g = 0, b = x;
    }
    return Rgb{ToByte(r + m), ToByte(g + m), ToByte(b + m)};
}

}  // namespace

Rgb AdjustHsl(Rgb pixel, const HslShift& shift)
{
    const double r = pixel.red / 255.0;
    const double g = pixel.green / 255.0;
    const double b = pixel.blue / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) * 0.5;
    const double d = mx - mn;

    double h = 0.0;
    double s = 0.0;
    if (d > 0.0) {
        s = std::min(1.0, d / (1.0 - std::fabs(2.0 * l - 1.0)));
        // Red wins a tie with green or blue, green a tie with blue.
        if (r == mx)
            h = std::fmod((g - b) / d + 6.0, 6.0) * 60.0;
        else if (g == mx)
            h = ((b - r) / d + 2.0) * 60.0;
        else
            h = ((r - g) / d + 4.0) * 60.0;
    }

    const double h2 = std::fmod(std::fmod(h + shift.hue, 360.0) + 360.0, 360.0);
    const double s2 = std::min(1.0, (shift.saturation / 100.0 + 1.0) * s);
    const double l2 = shift.lightness < 0 ? (shift.lightness / 100.0 + 1.0) * l
                                          : ((1.0 - l) * shift.lightness) / 100.0 + l;
    return HslToRgb(h2, s2, l2);
}

Rgb HueLightnessToRgb(double hue, double lightness) { return HslToRgb(hue, 1.0, lightness); }

}  // namespace tint
