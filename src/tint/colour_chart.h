#pragma once

#include <wx/image.h>

namespace tint {

// The built-in source of the HSL-to-TINT dialog: 360 hue columns by 120
// rows (full saturation light to dark, a 40% saturation band, a grey ramp).
// No alpha channel.
wxImage ColourChart();

// 360 x 1: column x is hue x at full saturation and lightness 0.5.
wxImage HueStrip();

// The grey of chart column x (0 to 359) in the bottom rows.
unsigned char ChartGrey(int x);

}  // namespace tint
