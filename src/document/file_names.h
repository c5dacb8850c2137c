#pragma once

#include <string>

#include <wx/strconv.h>
#include <wx/string.h>

// Linux file names are bytes, not text. The toolkit keeps a name in a
// wxString through its file-name conversion (wxConvFileName: bytes that are
// not UTF-8 become private-use characters) and writes the same bytes back
// with fn_str(); every path here is held that way.

// The lossless decoding of bytes that may or may not be UTF-8: UTF-8 text
// as it is, any other byte as a private-use character. Every byte string
// comes back unchanged when encoded with it again.
const wxMBConv& LosslessUtf8();

// A command-line argument as it arrived, decoded without loss: UTF-8 text
// as it is, any other byte kept as a private-use character. Usable before
// the toolkit starts.
wxString ArgumentFromBytes(const char* bytes);
// The file path an argument names, once the toolkit's file-name conversion
// is set up (after start-up has begun): the argument's own bytes.
wxString PathFromArgument(const wxString& argument);

// A path from GLib or GTK (file-name encoding) as the program holds it.
wxString PathFromFileNameBytes(const char* bytes);

// A file name or path for people to read, as GTK shows names that are not
// text: each undecodable byte becomes U+FFFD.
wxString DisplayFileName(const wxString& name);
