#pragma once

class wxFileDialog;
class wxString;

// GTK matches a filter's patterns against the name it shows, letter case
// included: WALK.S16 is hidden under "*.s16", and a name that is not UTF-8
// (shown as "name.s16 (invalid encoding)") under every pattern. This gives
// each filter of the dialog one more rule: the same patterns, matched in
// any letter case against the file's own name bytes. The filters' names,
// order and patterns stay as the toolkit made them from the wildcard, so
// the chosen filter index, and the extension the toolkit gives a typed
// name, are what they were. Call before the dialog is shown.
void MatchFiltersInAnyCase(wxFileDialog& dialog, const wxString& wildcard);
