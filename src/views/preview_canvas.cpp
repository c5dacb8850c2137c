#include "views/preview_canvas.h"

#include "views/theme_palette.h"

wxBEGIN_EVENT_TABLE(PreviewCanvas, wxScrolled<wxWindow>)
wxEND_EVENT_TABLE()

PreviewCanvas::PreviewCanvas(wxWindow* parent)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE, "panel")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(ThemeBackground());
    SetScrollRate(16, 16);
}

PreviewCanvas::~PreviewCanvas() = default;

void PreviewCanvas::UpdateVirtualSize()
{
    if (image.IsOk())
        SetVirtualSize(image.GetWidth() * zoom, image.GetHeight() * zoom);
    else
        SetVirtualSize(0, 0);
}

int PreviewCanvas::FitZoom() const
{
    return 1;
}
