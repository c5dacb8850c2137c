/*
 * Checks the texts for failed imports and exports and for replacing files, above all where a long
 * list is cut.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/import_export_texts.h"

TEST(ImportFailureText, ListsAtMostAScreenful)
{
    std::vector<wxString> lines;
    for (int i = 0; i < 21; ++i)
        lines.push_back(wxString::Format("f%d.png: bad", i));
    // Each of the 21 lines brings one newline; the rest of the text has two.
    EXPECT_EQ(ImportFailureText(lines).Freq('\n'), 2 + 21);  // 21 fit as they are
    lines.push_back("f21.png: bad");
    // With 22 lines, 20 are shown and two counted: a rest of one is listed itself, as counting it
    // would take a line too.
    const wxString text = ImportFailureText(lines);
    EXPECT_TRUE(text.EndsWith("f19.png: bad\nand 2 more\n"));
    EXPECT_EQ(ExportFailureText(1), "Could not export 1 frame.");
    EXPECT_EQ(ExportFailureText(3), "Could not export 3 frames.");
}

TEST(ReplaceFilesText, CountsTheFilesAndNamesTheFirstFew)
{
    EXPECT_EQ(ReplaceFilesText({"a_0000.png"}, 1), "The file already exists in the folder:\n\na_0000.png\n\nReplace them?");
    EXPECT_EQ(ReplaceFilesText({"a_0003.png"}, 4),
              "1 of the 4 files already exists in the folder:\n\na_0003.png\n\nReplace them?");
    std::vector<wxString> names;
    for (int i = 0; i < 8; ++i)
        names.push_back(wxString::Format("f_%04d.png", i));
    // Five names are listed and the other three counted, as 8 - 5 is more than one.
    EXPECT_EQ(ReplaceFilesText(names, 9),
              "8 of the 9 files already exist in the folder:\n\nf_0000.png\nf_0001.png\nf_0002.png\nf_0003.png\n"
              "f_0004.png\nand 3 more\n\nReplace them?");
    names.resize(6);  // one more than the list shows is shown, not counted
    EXPECT_TRUE(ReplaceFilesText(names, 6).Contains("f_0005.png\n\nReplace"));
}
