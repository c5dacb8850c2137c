/*
 * Builds plain message strings from counts and name lists, holding no state; long lists are cut so
 * that the closing count never stands for a single entry.
 */
#include "document/import_export_texts.h"

namespace {
constexpr size_t kShownFailures = 20;
constexpr size_t kShownReplacedNames = 5;
}

wxString ImportFailureText(const std::vector<wxString>& lines)
{
    wxString text = "Some files could not be imported:\n\n";
    // One line over the limit is still shown, as "and 1 more" would take its place: 21 lines
    // appear whole, 22 become 20 and "and 2 more".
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

wxString ReplaceFilesText(const std::vector<wxString>& existingNames, size_t total)
{
    const size_t count = existingNames.size();
    wxString text;
    // Tested before count, so a lone file is never worded "1 of the 1 files".
    if (total == 1)
        text = "The file already exists in the folder:";
    else if (count == 1)
        text = wxString::Format("1 of the %zu files already exists in the folder:", total);
    else
        text = wxString::Format("%zu of the %zu files already exist in the folder:", count, total);
    text += "\n\n";
    // Six names appear whole; seven become five and "and 2 more".
    const size_t shown = count > kShownReplacedNames + 1 ? kShownReplacedNames : count;
    for (size_t i = 0; i < shown; ++i)
        text += existingNames[i] + "\n";
    if (shown < count)
        text += wxString::Format("and %zu more\n", count - shown);
    return text + "\nReplace them?";
}
