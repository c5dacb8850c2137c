// File names are bytes: what the command line gives is kept byte for byte
// and shown as GTK shows names that are not text.
#include <gtest/gtest.h>

#include <string>

#include "document/file_names.h"

TEST(FileNames, ArgumentsKeepEveryByteAndShowAsGtkDoes)
{
    struct Case {
        const char* bytes;
        const wchar_t* shown;
    } cases[] = {
        {"plain.s16", L"plain.s16"},
        {"caf\xc3\xa9.s16", L"caf\u00e9.s16"},
        {"lat1\xe9.s16", L"lat1\ufffd.s16"},
        {"\xff\xfe", L"\ufffd\ufffd"},
    };
    for (const Case& c : cases) {
        const wxString path = PathFromArgument(ArgumentFromBytes(c.bytes));
        EXPECT_EQ(std::string(path.fn_str()), c.bytes);
        EXPECT_EQ(PathFromFileNameBytes(c.bytes), path);
        EXPECT_EQ(DisplayFileName(path), wxString(c.shown)) << c.bytes;
    }
}
