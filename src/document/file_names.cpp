#include "document/file_names.h"

#include <glib.h>

#include <wx/strconv.h>

// The same mapping the toolkit uses for file names in a UTF-8 setting.
const wxMBConv& LosslessUtf8()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

wxString ArgumentFromBytes(const char* bytes)
{
    if (!bytes)
        return wxString();
    return wxString(bytes, LosslessUtf8());
}

wxString PathFromArgument(const wxString& argument)
{
    const wxCharBuffer bytes = argument.mb_str(LosslessUtf8());
    if (!bytes.data())
        return argument;
    return PathFromFileNameBytes(bytes.data());
}

wxString PathFromFileNameBytes(const char* bytes)
{
    if (!bytes)
        return wxString();
    const wxString path(bytes, *wxConvFileName);
    // A name the conversion cannot hold at all (a legacy charset setting):
    // keep the bytes as the lossless mapping does rather than lose the file.
    if (path.empty() && *bytes)
        return wxString(bytes, LosslessUtf8());
    return path;
}

wxString DisplayFileName(const wxString& name)
{
    if (name.empty())
        return name;
    const wxCharBuffer bytes = name.fn_str();
    if (!bytes.data())
        return name;
    gchar* shown = g_filename_display_name(bytes.data());
    const wxString text = wxString::FromUTF8(shown);
    g_free(shown);
    return text.empty() ? name : text;
}
