#include "document/recent_files.h"

#include <algorithm>

#include <wx/confbase.h>
#include <wx/filename.h>

#include "document/file_names.h"

namespace {

// Anything that would break the item's one line or draw nothing: C0 and C1
// controls, DEL, and the Unicode line and paragraph separators.
bool IsControl(wxUniChar c)
{
    const auto v = c.GetValue();
    return v < 0x20 || (v >= 0x7F && v <= 0x9F) || v == 0x2028 || v == 0x2029;
}

wxString ControlsAsSpaces(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    for (wxUniChar c : text)
        result += IsControl(c) ? wxUniChar(' ') : c;
    return result;
}

// The least of a folder's name kept when the file name takes the room.
constexpr size_t kMinFolderLength = 12;

}  // namespace

wxString ShortenInMiddle(const wxString& text, size_t length)
{
    if (text.length() <= length || length < 3)
        return text;
    const size_t head = (length - 1) / 2;
    const size_t tail = length - 1 - head;
    return text.Left(head) + wxString(wxUniChar(0x2026)) + text.Right(tail);
}

namespace {

// A file name cut to length characters in its middle. The extension says
// what the file is: it stays whole unless it would take over a quarter of
// the room.
wxString ShortenFileName(const wxString& name, size_t length)
{
    if (name.length() <= length)
        return name;
    const size_t dot = name.rfind('.');
    if (dot != wxString::npos && dot > 0 && name.length() - dot <= length / 4)
        return ShortenInMiddle(name.Left(dot), length - (name.length() - dot)) + name.Mid(dot);
    return ShortenInMiddle(name, length);
}

}  // namespace

std::vector<wxString> ApplyRecentChange(std::vector<wxString> list, const RecentChange& change, size_t maxFiles)
{
    if (change.kind == RecentChange::Kind::Clear)
        return {};
    list.erase(std::remove(list.begin(), list.end(), change.path), list.end());
    if (change.kind == RecentChange::Kind::Add && !change.path.empty())
        list.insert(list.begin(), change.path);
    if (list.size() > maxFiles)
        list.resize(maxFiles);
    return list;
}

std::vector<wxString> ReadRecentList(const wxConfigBase& config, size_t maxFiles)
{
    std::vector<wxString> list;
    wxString path;
    while (list.size() < maxFiles && config.Read(wxString::Format("/RecentFiles/file%zu", list.size() + 1), &path) &&
           !path.empty())
        list.push_back(path);
    return list;
}

void WriteRecentList(wxConfigBase& config, const std::vector<wxString>& list, size_t maxFiles)
{
    for (size_t i = 0; i < std::max(maxFiles, list.size()); ++i)
        config.Write(wxString::Format("/RecentFiles/file%zu", i + 1), i < list.size() ? list[i] : wxString());
}

wxString NormalizedFilePath(const wxString& path)
{
    if (path.empty())
        return path;
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

std::vector<wxString> RecentMenuLabels(const std::vector<wxString>& paths)
{
    std::vector<wxString> names;
    names.reserve(paths.size());
    for (const wxString& path : paths)
        names.push_back(wxFileName(path).GetFullName());

    std::vector<wxString> labels;
    labels.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        wxString folder;
        for (size_t j = 0; j < paths.size(); ++j) {
            if (j == i || names[j] != names[i])
                continue;
            const wxArrayString dirs = wxFileName(paths[i]).GetDirs();
            if (!dirs.empty())
                folder = ControlsAsSpaces(DisplayFileName(dirs.Last()));
            break;
        }
        // A tab would split the label into text and accelerator, a line
        // break make the item several lines tall.
        wxString label = ShortenFileName(ControlsAsSpaces(DisplayFileName(names[i])), kRecentLabelLength);
        if (!folder.empty()) {
            const size_t room = kRecentLabelLength > label.length() + 3 ? kRecentLabelLength - label.length() - 3 : 0;
            label += " - " + ShortenInMiddle(folder, std::max(room, kMinFolderLength));
        }
        label.Replace("&", "&&");
        labels.push_back(label);
    }
    return labels;
}
