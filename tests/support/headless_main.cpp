// Entry point of the headless test binaries: wx base and image handlers only.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/strconv.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    // File names as the program sees them once GTK is up: UTF-8 bytes, with
    // any other byte kept, whatever the test's locale.
    static wxConvBrokenFileNames fileNames("UTF-8");
    wxConvFileName = &fileNames;
    wxSetAssertHandler(nullptr);
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
