#include "document/save_target.h"

#include <wx/filename.h>

#include "document/bmp_sheet_format.h"
#include "document/sprite_formats.h"

const SaveAsFormat SaveAsFormats[kSaveAsFormatCount] = {
    {SpriteFormatS32, "S32 - 32-bit RGBA, lossless (*.s32)"},
    {SpriteFormatC16, "C16 - 16-bit compressed (*.c16)"},
    {SpriteFormatS16, "S16 - 16-bit uncompressed (*.s16)"},
    {SpriteFormatBmpSheet, "BMP sprite sheet with .hed file (*.bmp)"},
    {SpriteFormatBlk32, "BLK32 background - 32-bit RGBA, lossless (*.blk32)"},
    {SpriteFormatBlk, "BLK background - 16-bit (*.blk)"},
};

namespace {

const char* ExtensionOf(const SaveAsFormat& row)
{
    return SpriteFormatEntryFor(row.format)->extension;
}

}  // namespace

wxString SaveAsWildcard()
{
    wxString wildcard;
    for (const SaveAsFormat& row : SaveAsFormats) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString(row.description) + "|*." + ExtensionOf(row);
    }
    return wildcard;
}

wxString OpenWildcard()
{
    return "All supported files|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga"
           "|Zuvezudid sprites and backgrounds (*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp)"
           "|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp"
           "|Images (*.png;*.jpg;*.gif;*.tif;*.tga;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga;*.bmp"
           "|All files (*.*)|*.*";
}

int SaveAsFilterIndexFor(int format)
{
    for (int i = 0; i < kSaveAsFormatCount; ++i)
        if (SaveAsFormats[i].format == format)
            return i;
    return 0;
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
    const SaveAsFormat& row = SaveAsFormats[filterIndex >= 0 && filterIndex < kSaveAsFormatCount ? filterIndex : 0];
    target.format = row.format;
    target.path += wxString(".") + ExtensionOf(row);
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
    if (target.format == SpriteFormatBmpSheet && !targetExists) {
        const wxString hed = HedPathFor(target.path);
        if (exists(hed))
            return hed;
    }
    return wxString();
}
