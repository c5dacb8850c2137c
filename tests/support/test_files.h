#pragma once

// Files for tests, headless or with a display.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

// Writes bytes to path, replacing what was there.
inline void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The whole file; empty when it cannot be read.
inline std::string ReadAll(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole file as bytes; empty when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const wxString& path)
{
    const std::string bytes = ReadAll(path);
    return {bytes.begin(), bytes.end()};
}

// A file of tests/data.
inline std::vector<uint8_t> ReadTestData(const std::string& name)
{
    return ReadBytes(QUORVEL_TEST_DATA "/" + name);
}

// Writes image to path as PNG; returns path, or nothing when that failed.
inline wxString WritePng(const wxString& path, const wxImage& image)
{
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
