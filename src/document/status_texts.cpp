#include "document/status_texts.h"

#include <wx/filename.h>

#include "document/file_names.h"
#include "document/sprite_formats.h"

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
    const SpriteFormatEntry* entry = SpriteFormatEntryFor(format);
    return entry ? entry->name : "Unknown";
}

wxString StatusFormatText(int format)
{
    return wxString::Format("Format: %s", FormatName(format));
}

wxString StatusFramesText(const std::vector<wxImage>& frames, int current)
{
    const size_t count = frames.size();
    wxString text = count == 1 ? wxString("1 frame") : wxString::Format("%zu frames", count);
    if (current >= 0 && size_t(current) < count) {
        const wxImage& frame = frames[size_t(current)];
        const int width = frame.IsOk() ? frame.GetWidth() : 0;
        const int height = frame.IsOk() ? frame.GetHeight() : 0;
        text += wxString::Format("  |  frame %d: %d x %d", current, width, height);
    }
    return text;
}
