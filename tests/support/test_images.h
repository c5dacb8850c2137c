#pragma once

// Images for tests, headless or with a display.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/mstream.h>

// A frame filled with one colour and alpha.
inline wxImage SolidFrame(int width, int height, const wxColour& colour, unsigned char alpha = 255)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    std::memset(image.GetAlpha(), alpha, size_t(width) * height);
    return image;
}

// Random colours from seed; with alpha, about a third of the pixels fully
// transparent and the rest of any alpha.
inline wxImage Noise(int width, int height, bool alpha, uint32_t seed)
{
    std::mt19937 rng(seed);
    wxImage image(width, height, false);
    for (int i = 0; i < width * height * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(rng());
    if (alpha) {
        image.InitAlpha();
        for (int i = 0; i < width * height; ++i)
            image.GetAlpha()[i] = rng() % 3 == 0 ? 0 : static_cast<unsigned char>(rng());
    }
    return image;
}

// The image encoded as a file of that type; empty when the encoder fails.
inline std::vector<uint8_t> Encoded(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream stream;
    if (!image.SaveFile(stream, type))
        return {};
    std::vector<uint8_t> bytes(size_t(stream.GetLength()));
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The image encoded as a PNG file's bytes.
inline std::vector<uint8_t> Png(const wxImage& image)
{
    std::vector<uint8_t> bytes = Encoded(image, wxBITMAP_TYPE_PNG);
    EXPECT_FALSE(bytes.empty()) << "the image did not encode as PNG";
    return bytes;
}
