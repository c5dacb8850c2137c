// Entry point of the headless test binaries: wx base and image handlers only.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxSetAssertHandler(nullptr);
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
