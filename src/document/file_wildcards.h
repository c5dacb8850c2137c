#pragma once

#include <wx/string.h>

// The wildcards of the file dialogs, as the dialogs are given them.

// File > Open.
wxString OpenWildcard();
// Save As: one file type per format, in the filter order of SaveAsFormats.
wxString SaveAsWildcard();
// Import Frames and Replace Frame Image.
wxString FrameImageWildcard();
