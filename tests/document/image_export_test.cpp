/*
 * Writes small images to a scratch folder, reads them back and checks size and pixels, and checks
 * that failed writes return false. The last test makes a write fail by limiting the file size in a
 * forked child, then looks from the parent at what is left on disk. Each test that writes removes
 * its folder itself at its end.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <wx/filename.h>

#include "document/image_export.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

TEST(ImageExport, TypeFollowsTheExtension)
{
    EXPECT_EQ(ImageTypeForPath("/x/hero.png"), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(ImageTypeForPath("/x/hero.BMP"), wxBITMAP_TYPE_BMP);
    EXPECT_EQ(ImageTypeForPath("/x/hero.tif"), wxBITMAP_TYPE_TIFF);
    EXPECT_EQ(ImageTypeForPath("/x/hero.xyz"), wxBITMAP_TYPE_INVALID);
    EXPECT_EQ(ImageTypeForPath("/x/hero"), wxBITMAP_TYPE_INVALID);
}

TEST(ImageExport, WritesADecodableFileAndReportsFailures)
{
    const ScratchFolder folder;
    const wxString dir = folder.path();
    wxImage image(5, 3);
    image.SetRGB(wxRect(0, 0, 5, 3), 200, 10, 30);
    image.InitAlpha();
    wxString error;
    ASSERT_TRUE(WriteImageFile(image, dir + "/a.png", wxBITMAP_TYPE_PNG, error)) << error;
    wxImage back(dir + "/a.png");
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetSize(), wxSize(5, 3));
    EXPECT_EQ(back.GetRed(4, 2), 200);

    EXPECT_FALSE(WriteImageFile(image, dir + "/no/such/folder/a.png", wxBITMAP_TYPE_PNG, error));
    EXPECT_FALSE(WriteImageFile(image, dir + "/a.xyz", wxBITMAP_TYPE_INVALID, error));
    EXPECT_FALSE(WriteImageFile(wxImage(), dir + "/b.png", wxBITMAP_TYPE_PNG, error));
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// Every export type goes through the in-memory encoder (TIFF seeks in its
// stream) and reads back with the pixels it was given.
TEST(ImageExport, EveryExportTypeRoundTrips)
{
    const ScratchFolder folder;
    const wxString dir = folder.path();
    wxImage image(6, 4);
    image.SetRGB(wxRect(0, 0, 6, 4), 12, 140, 250);
    // The opposite corner gets its own colour, so a flipped or shifted image would not match.
    image.SetRGB(wxRect(5, 3, 1, 1), 250, 1, 2);
    image.InitAlpha();
    for (const char* name : {"a.png", "a.bmp", "a.tif", "a.TIFF"}) {
        const wxString path = dir + "/" + name;
        wxString error;
        ASSERT_TRUE(WriteImageFile(image, path, ImageTypeForPath(path), error)) << name << " " << error;
        const wxImage back(path);
        ASSERT_TRUE(back.IsOk()) << name;
        EXPECT_EQ(back.GetSize(), wxSize(6, 4)) << name;
        EXPECT_EQ(back.GetGreen(0, 0), 140) << name;
        EXPECT_EQ(back.GetRed(5, 3), 250) << name;
    }
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// A write that runs out of room (here a file-size limit) is a failure, and
// the file that was there stays as it was.
TEST(ImageExport, AFullDiskIsReportedAndKeepsTheOldFile)
{
    const ScratchFolder folder;
    const wxString dir = folder.path();
    const wxString path = dir + "/big.png";
    {
        std::ofstream old(path.ToStdString(), std::ios::binary);
        old << "old contents";
    }
    // The limit is set in a child because it lowers the hard limit as well, which an ordinary
    // process can't raise again for the tests that follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process; ignored, the write fails with an error that
        // WriteImageFile can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        wxImage noisy(256, 256);
        unsigned seed = 1;
        // Noise hardly compresses, so the PNG of 196,608 pixel bytes goes far past 1024 bytes. The
        // low bits of this generator repeat quickly, hence the shift.
        for (int i = 0; i < 256 * 256 * 3; ++i)
            noisy.GetData()[i] = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
        wxString error;
        // Code 7 stands for the expected failure, 0 for an unexpected success. _exit leaves
        // without running the exit handlers copied from the parent.
        _exit(WriteImageFile(noisy, path, wxBITMAP_TYPE_PNG, error) ? 0 : 7);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadAll(path), "old contents");
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}
