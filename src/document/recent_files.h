#pragma once

#include <vector>

#include <wx/string.h>

// The one spelling of a file's path that the document and the recent list
// keep: "." and ".." resolved, "~" expanded, made absolute against the
// current directory. Links are not followed and case is kept.
wxString NormalizedFilePath(const wxString& path);

// Open Recent labels, newest first: the file name, with its folder added
// when another entry has the same file name, "&" doubled so no mnemonic
// appears, and tabs turned into spaces so nothing reads as an accelerator.
std::vector<wxString> RecentMenuLabels(const std::vector<wxString>& paths);
