#pragma once

#include <wx/log.h>

// A log target counting what the toolkit would show the user as message
// boxes of its own (warnings and errors).
class CountingLog : public wxLog {
public:
    int warnings = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            ++warnings;
    }
};
