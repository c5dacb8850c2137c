#pragma once

#include <string>
#include <vector>

#include <wx/image.h>

// 1 x 1 frames named by one letter each, told apart by their red value.
inline std::vector<wxImage> Named(const std::string& names)
{
    std::vector<wxImage> frames;
    for (char c : names) {
        wxImage image(1, 1);
        image.SetRGB(0, 0, static_cast<unsigned char>(c), 0, 0);
        frames.push_back(image);
    }
    return frames;
}

inline std::string Names(const std::vector<wxImage>& frames)
{
    std::string out;
    for (const auto& f : frames)
        out += static_cast<char>(f.GetRed(0, 0));
    return out;
}
