/*
 * Builds the title and status strings from a path, a modified flag, a format code and the frame
 * list, keeping no state of its own. The title and the name field both go through
 * DocumentDisplayName, so they name a document alike.
 */
#include "document/status_texts.h"

#include <wx/filename.h>

#include "document/file_names.h"

wxString DocumentDisplayName(const wxString& path)
{
    if (path.empty())
        return "Untitled";
    return DisplayFileName(wxFileName(path).GetFullName());
}

wxString WindowTitleText(const wxString& path, bool modified)
{
    return DocumentDisplayName(path) + (modified ? " *" : "") + " - Quorvel";
}

wxString StatusNameText(const wxString& path, bool modified)
{
    return DocumentDisplayName(path) + (modified ? " (modified)" : "");
}

wxString FormatName(int format)
{
    switch (format) {
    case 1:
        return "S16";
    case 2:
        return "C16";
    case 3:
        return "S32";
    case 4:
        return "BMP";
    case 5:
        return "BLK";
    case 6:
        return "BLK32";
    default:
        return "Unknown";
    }
}

wxString StatusFormatText(int format)
{
    return wxString::Format("Format: %s", FormatName(format));
}

wxString StatusFramesText(const std::vector<wxImage>& frames, int current)
{
    const size_t count = frames.size();
    wxString text = count == 1 ? wxString("1 frame") : wxString::Format("%zu frames", count);
    // The index is shown zero-based: of two frames, current 1 adds "frame 1", while 2 or -1 leaves
    // the count alone.
    if (current >= 0 && size_t(current) < count) {
        const wxImage& frame = frames[size_t(current)];
        // wxImage's size getters need a valid image, so an invalid frame is shown as 0 x 0.
        const int width = frame.IsOk() ? frame.GetWidth() : 0;
        const int height = frame.IsOk() ? frame.GetHeight() : 0;
        text += wxString::Format("  |  frame %d: %d x %d", current, width, height);
    }
    return text;
}
