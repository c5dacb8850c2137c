#include "document/recent_files.h"

#include <wx/filename.h>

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
        wxString label = names[i];
        for (size_t j = 0; j < paths.size(); ++j) {
            if (j == i || names[j] != names[i])
                continue;
            const wxArrayString dirs = wxFileName(paths[i]).GetDirs();
            if (!dirs.empty())
                label += " - " + dirs.Last();
            break;
        }
        label.Replace("&", "&&");
        // A tab would split the label into text and accelerator.
        label.Replace("\t", " ");
        labels.push_back(label);
    }
    return labels;
}
