#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

class wxConfigBase;

// The one spelling of a file's path that the document and the recent list
// keep: "." and ".." resolved, "~" expanded, made absolute against the
// current directory. Links are not followed and case is kept.
wxString NormalizedFilePath(const wxString& path);

// Open Recent labels, newest first: the file name, with its folder added
// when another entry has the same file name, control characters (tabs,
// line breaks) shown as spaces so an item stays one line and nothing reads
// as an accelerator, the file name and then the folder shortened in the
// middle to keep the label near kRecentLabelLength characters, and "&"
// doubled so no mnemonic appears.
std::vector<wxString> RecentMenuLabels(const std::vector<wxString>& paths);

inline constexpr size_t kRecentLabelLength = 80;

// text cut to length characters by an ellipsis in its middle; unchanged when
// it is no longer than that.
wxString ShortenInMiddle(const wxString& text, size_t length);

// One change to the recent-file list, so that a settings write applies just
// this change to the list another instance may have stored meanwhile.
struct RecentChange {
    enum class Kind { Add, Remove, Clear };
    Kind kind = Kind::Add;
    wxString path;  // the entry added (moved to the head) or removed
};

// list with change applied, at most maxFiles entries, newest first.
std::vector<wxString> ApplyRecentChange(std::vector<wxString> list, const RecentChange& change, size_t maxFiles);

// The list under "/RecentFiles" in wxFileHistory's form (file1 the newest,
// read up to the first missing or empty slot), and its writing in that form
// (every slot up to maxFiles, the unused ones empty).
std::vector<wxString> ReadRecentList(const wxConfigBase& config, size_t maxFiles);
void WriteRecentList(wxConfigBase& config, const std::vector<wxString>& list, size_t maxFiles);
