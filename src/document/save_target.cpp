/*
 * Works out the path and format for Save As from the format table, and which existing file still
 * needs a question before it is replaced. ResolveSaveTarget's result, with its lengthened flag, is
 * what UnconfirmedReplacement judges; the exists callback keeps that check free of direct disk
 * access.
 */
#include "document/save_target.h"

#include <wx/filename.h>

#include "document/bmp_sheet_format.h"
#include "document/sprite_formats.h"

const std::vector<SaveAsFormat>& SaveAsFormats()
{
    static const std::vector<SaveAsFormat> rows = [] {
        // Each entry is placed at its own saveAsFilter, so a row's index is the dialog's filter
        // index whatever the table's order; at() throws if an index lies outside.
        std::vector<SaveAsFormat> byFilter(SpriteFormats().size());
        for (const SpriteFormatEntry& entry : SpriteFormats())
            byFilter.at(size_t(entry.saveAsFilter)) = {entry.format, entry.extension, entry.saveAsDescription};
        return byFilter;
    }();
    return rows;
}

int SaveAsFilterIndexFor(int format)
{
    const SpriteFormatEntry* entry = SpriteFormatEntryFor(format);
    return entry ? entry->saveAsFilter : 0;
}

int FormatForTypedExtension(const wxString& path)
{
    const SpriteFormatEntry* format = SpriteFormatEntryForPath(path);
    return format ? format->format : 0;
}

SaveTarget ResolveSaveTarget(const wxString& typedPath, int filterIndex)
{
    SaveTarget target;
    target.path = typedPath;
    target.format = FormatForTypedExtension(typedPath);
    if (target.format != 0)
        return target;
    const std::vector<SaveAsFormat>& rows = SaveAsFormats();
    const SaveAsFormat& row = rows[filterIndex >= 0 && size_t(filterIndex) < rows.size() ? size_t(filterIndex) : 0];
    target.format = row.format;
    // Appended, not substituted: "hero.v2" keeps its ".v2" and gets the filter's extension after
    // it.
    target.path += wxString(".") + row.extension;
    target.lengthened = true;
    return target;
}

SaveAsDefaults SaveAsDefaultsFor(const wxString& documentPath)
{
    if (documentPath.empty())
        return {wxString(), "sprite"};
    const wxFileName name(documentPath);
    return {name.GetPath(wxPATH_GET_VOLUME), name.GetName()};
}

wxString UnconfirmedReplacement(const SaveTarget& target, const std::function<bool(const wxString&)>& exists)
{
    const bool targetExists = exists(target.path);
    if (target.lengthened && targetExists)
        return target.path;
    // When the sheet itself exists, its .hed isn't reported separately.
    if (target.format == SpriteFormatBmpSheet && !targetExists) {
        const wxString hed = HedPathFor(target.path);
        if (exists(hed))
            return hed;
    }
    return wxString();
}
