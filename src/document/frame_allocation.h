#pragma once

#include <vector>

#include <wx/image.h>

// A width x height frame with an alpha plane, allocated checked (wxImage's
// own InitAlpha doesn't check); cleared to transparent black only when asked,
// for callers that write every pixel themselves. Unusable when it can't be made.
wxImage AllocateFrame(int width, int height, bool clear);

// Black, fully transparent image; unusable (IsOk false) when it can't be made.
wxImage MakeTransparentImage(int width, int height);

// width x height cut of source at (x, y); what lies outside source is transparent.
wxImage CropFrame(const wxImage& source, int x, int y, int width, int height);

// A copy of image with pixels of its own and an alpha plane: image's own, or
// made as wxImage::InitAlpha would (transparent where the mask colour is,
// opaque elsewhere), all allocated checked. Unusable when it can't be made.
wxImage CopyWithAlpha(const wxImage& image);

// wxImage::InitAlpha with the allocation checked, for an image that doesn't
// share its pixels with another (sharing would make wx copy them unchecked).
// False, the image untouched, when memory runs out.
bool InitAlphaChecked(wxImage& image);

// Appends image, giving the appended copy an alpha channel when it has none.
void AppendFrame(std::vector<wxImage>& frames, const wxImage& image);
