#pragma once

#include <vector>

#include <wx/string.h>

// The import's warning text for the failed files' lines, each "name: why".
// Long lists are cut after a screenful, ending with "and N more".
wxString ImportFailureText(const std::vector<wxString>& lines);

// "Could not export 1 frame." / "Could not export %d frames."
wxString ExportFailureText(int failures);

// The one question asked before an export of several frames replaces files:
// how many of the total already exist, the first few names, "Replace them?".
wxString ReplaceFilesText(const std::vector<wxString>& existingNames, size_t total);
