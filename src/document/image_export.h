#pragma once

#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

// Image type of a file name's extension among the registered handlers;
// wxBITMAP_TYPE_INVALID when none claims it.
wxBitmapType ImageTypeForPath(const wxString& path);

// Encodes the image in memory; false when the handler fails.
bool EncodeImage(const wxImage& image, wxBitmapType type, std::vector<uint8_t>& bytes);

// Writes the image as a file of the given type through the safe file writer,
// so a full disk is reported instead of leaving a truncated file behind.
bool WriteImageFile(const wxImage& image, const wxString& path, wxBitmapType type, wxString& error);
