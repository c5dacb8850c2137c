#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

// Where Save As writes and in which format, worked out from the name the
// user typed and the file type chosen in the dialog.

// One Save As file type.
struct SaveAsFormat {
    int format;
    const char* extension;  // lower case, without the dot
    const char* description;
};
// Every format's file type, in the dialog's filter order, from the format table.
const std::vector<SaveAsFormat>& SaveAsFormats();

// The filter preselected for a document of this format (S32 for any other).
int SaveAsFilterIndexFor(int format);

// Format code of the text after the path's last "." (any case), 0 when that
// is none of the six game extensions.
int FormatForTypedExtension(const wxString& path);

struct SaveTarget {
    wxString path;
    int format = 0;
    // The filter's extension was appended, so the dialog's overwrite
    // question was about another name.
    bool lengthened = false;
};

// The typed extension wins; otherwise the chosen filter decides and its
// extension is appended. An out-of-range filter counts as the first.
SaveTarget ResolveSaveTarget(const wxString& typedPath, int filterIndex);

// Folder and name (without extension) the Save As dialog proposes.
struct SaveAsDefaults {
    wxString directory;
    wxString name;
};
SaveAsDefaults SaveAsDefaultsFor(const wxString& documentPath);

// The existing file that saving to target would replace without anyone
// having been asked, or empty: the lengthened name, or the .hed beside a
// BMP sheet whose own file is new (replacing a sheet takes its .hed along).
wxString UnconfirmedReplacement(const SaveTarget& target, const std::function<bool(const wxString&)>& exists);
