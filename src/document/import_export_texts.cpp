#include "document/import_export_texts.h"

namespace {
constexpr size_t kShownFailures = 20;
}

wxString ImportFailureText(const std::vector<wxString>& lines)
{
    wxString text = "Some files could not be imported:\n\n";
    const size_t shown = lines.size() > kShownFailures + 1 ? kShownFailures : lines.size();
    for (size_t i = 0; i < shown; ++i)
        text += lines[i] + "\n";
    if (shown < lines.size())
        text += wxString::Format("and %zu more\n", lines.size() - shown);
    return text;
}

wxString ExportFailureText(int failures)
{
    if (failures == 1)
        return "Could not export 1 frame.";
    return wxString::Format("Could not export %d frames.", failures);
}
