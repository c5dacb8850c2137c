#include "app/file_chooser_filters.h"

#include <fnmatch.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/filedlg.h>
#include <wx/tokenzr.h>

namespace {

struct FilterPatterns {
    std::vector<std::string> lowerCase;
};

// Extensions are ASCII; other bytes are left as they are.
std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The file's real name when the chooser knows its path, else the shown one.
gboolean MatchesInAnyCase(const GtkFileFilterInfo* info, gpointer data)
{
    const char* name = nullptr;
    if ((info->contains & GTK_FILE_FILTER_FILENAME) && info->filename) {
        const char* slash = std::strrchr(info->filename, '/');
        name = slash ? slash + 1 : info->filename;
    } else if ((info->contains & GTK_FILE_FILTER_DISPLAY_NAME) && info->display_name) {
        name = info->display_name;
    }
    if (!name)
        return FALSE;
    const std::string lower = AsciiLower(name);
    for (const std::string& pattern : static_cast<const FilterPatterns*>(data)->lowerCase)
        if (fnmatch(pattern.c_str(), lower.c_str(), 0) == 0)
            return TRUE;
    return FALSE;
}

void DeletePatterns(gpointer data)
{
    delete static_cast<FilterPatterns*>(data);
}

}  // namespace

void MatchFiltersInAnyCase(wxFileDialog& dialog, const wxString& wildcard)
{
    GtkWidget* widget = dialog.GetHandle();
    if (!widget || !GTK_IS_FILE_CHOOSER(widget))
        return;
    wxArrayString descriptions, patternLists;
    if (wxParseCommonDialogsFilter(wildcard, descriptions, patternLists) < 1)
        return;
    // The toolkit made one filter per wildcard entry, in order.
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(widget));
    size_t index = 0;
    for (GSList* item = filters; item && index < patternLists.size(); item = item->next, ++index) {
        auto* patterns = new FilterPatterns;
        wxStringTokenizer tokens(patternLists[index], ";");
        while (tokens.HasMoreTokens()) {
            const wxString token = tokens.GetNextToken().Strip(wxString::both);
            if (!token.empty())
                patterns->lowerCase.push_back(AsciiLower(std::string(token.utf8_str())));
        }
        GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
        // Files with a local path are matched by their bytes; others (no
        // path) by the name shown. The first rule owns the patterns.
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, MatchesInAnyCase, patterns, DeletePatterns);
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesInAnyCase, patterns, nullptr);
    }
    g_slist_free(filters);
}
