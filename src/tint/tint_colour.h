#pragma once

#include <cstdint>

namespace tint {

// One pixel, in the byte order of wxImage data.
struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Hue in degrees, saturation and lightness in percent; all 0 changes nothing.
struct HslShift {
    int hue = 0;
    int saturation = 0;
    int lightness = 0;

    bool IsZero() const { return hue == 0 && saturation == 0 && lightness == 0; }
};

// Unscaled OKLab: l about 0 (black) to 1 (white).
struct Oklab {
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};

}  // namespace tint
