/*
 * Encodes the whole picture in memory before the target path is touched, so a failed encoding
 * leaves any file already there as it was.
 */
#include "document/image_export.h"

#include <new>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/file_io.h"
#include "document/file_messages.h"

wxBitmapType ImageTypeForPath(const wxString& path)
{
    const wxString ext = wxFileName(path).GetExt();
    if (ext.empty())
        return wxBITMAP_TYPE_INVALID;
    // The handler's main extension is compared exactly, so "PNG" must become "png" to match;
    // wxBITMAP_TYPE_ANY leaves the extension alone to decide.
    wxImageHandler* handler = wxImage::FindHandler(ext.Lower(), wxBITMAP_TYPE_ANY);
    return handler ? handler->GetType() : wxBITMAP_TYPE_INVALID;
}

bool EncodeImage(const wxImage& image, wxBitmapType type, std::vector<uint8_t>& bytes)
{
    if (!image.IsOk() || type == wxBITMAP_TYPE_INVALID)
        return false;
    try {
        // The handlers log their own complaints; the caller reports once.
        wxLogNull quiet;
        wxMemoryOutputStream stream;
        if (!image.SaveFile(stream, type))
            return false;
        const wxFileOffset length = stream.GetLength();
        bytes.resize(size_t(length));
        // An empty vector's data() may be null, so nothing is copied then.
        if (length > 0)
            stream.CopyTo(bytes.data(), bytes.size());
        return true;
    } catch (const std::bad_alloc&) {
        // Running out of memory empties bytes; the earlier failures return with the caller's
        // contents untouched.
        bytes.clear();
        return false;
    }
}

bool WriteImageFile(const wxImage& image, const wxString& path, wxBitmapType type, wxString& error)
{
    std::vector<uint8_t> bytes;
    if (!EncodeImage(image, type, bytes)) {
        error = kExportNotEncoded;
        return false;
    }
    return WriteFileBytes(path, bytes, error);
}
