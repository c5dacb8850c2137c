/*
 * Builds the filter strings for file dialogs, as description and pattern pairs split by bars, with
 * semicolons between patterns. The save list follows the SaveAsFormats table; the other two are
 * fixed text.
 */
#include "document/file_wildcards.h"

#include "document/save_target.h"

wxString OpenWildcard()
{
    return "All supported files|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga"
           "|Zuvezudid sprites and backgrounds (*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp)"
           "|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp"
           "|Images (*.png;*.jpg;*.gif;*.tif;*.tga;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga;*.bmp"
           "|All files (*.*)|*.*";
}

wxString SaveAsWildcard()
{
    wxString wildcard;
    for (const SaveAsFormat& row : SaveAsFormats()) {
        // The bar goes before each row but the first, since a stray one would upset the pairing.
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString(row.description) + "|*." + row.extension;
    }
    return wildcard;
}

wxString FrameImageWildcard()
{
    return "Images, sprites, and backgrounds|*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga;*.bmp;*.s16;*.c16;*.s32;*.blk;"
           "*.blk32|All files (*.*)|*.*";
}
