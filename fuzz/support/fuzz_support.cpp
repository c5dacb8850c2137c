/*
 * Brings wx up quietly, asserts and logging off, through a static initialised on the first call
 * only.
 */
#include "support/fuzz_support.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

void EnsureWxReady()
{
    static bool ready = [] {
        wxInitialize();
        wxSetAssertHandler(nullptr);
        wxLog::EnableLogging(false);
        wxInitAllImageHandlers();
        return true;
    }();
    (void)ready;
}
