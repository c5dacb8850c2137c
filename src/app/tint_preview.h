#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/panel.h>

// Where a preview draws an image of imageSize in a client area: fitted
// (whole zoom up to 8 for small images, a fraction for large ones) or
// stretched over the whole area, centred.
wxRect TintPreviewPlacement(const wxSize& imageSize, const wxSize& clientSize, bool stretch);

// One image of the HSL-to-TINT dialog over a themed transparency
// checkerboard.
class TintPreview : public wxPanel {
public:
    TintPreview(wxWindow* parent, bool stretch);
    ~TintPreview() override;

    bool stretch;
    wxImage image;
    wxBitmap cachedBitmap;  // image scaled to the client size; rebuilt when empty

    void SetImage(const wxImage& image);
    void OnPaint(wxPaintEvent& event);
};
