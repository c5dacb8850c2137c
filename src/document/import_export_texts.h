#pragma once

#include <vector>

#include <wx/string.h>

// The import's warning text for the failed files' lines, each "name: why".
// Long lists are cut after a screenful, ending with "and N more".
wxString ImportFailureText(const std::vector<wxString>& lines);

// "Could not export 1 frame." / "Could not export %d frames."
wxString ExportFailureText(int failures);
