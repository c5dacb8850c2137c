/*
 * Exercises the frame list of a document together with its undo and redo stacks, which hold whole
 * snapshots of that list. An edit must push its snapshot before it changes the frames; Undo and
 * Redo then trade the current list for a stored one. Snapshots stay cheap because the images in
 * them share pixel buffers with the live frames.
 */
#include <gtest/gtest.h>

#include <set>

#include "document/sprite_document.h"

namespace {

wxImage Frame(unsigned char shade)
{
    wxImage image(2, 2);
    image.SetRGB(wxRect(0, 0, 2, 2), shade, shade, shade);
    image.InitAlpha();
    return image;
}

// An edit as the commands make it: snapshot, then a new frame list.
void Edit(SpriteDocument& doc, unsigned char shade)
{
    // Taken before the frame is added, so undoing brings back the list without it.
    doc.PushUndo();
    doc.frames.push_back(Frame(shade));
}

}  // namespace

TEST(SpriteDocument, StartsEmptyAsS32In565)
{
    SpriteDocument doc;
    EXPECT_TRUE(doc.frames.empty());
    EXPECT_TRUE(doc.path.empty());
    EXPECT_EQ(doc.format, SpriteFormatS32);
    EXPECT_EQ(doc.is555, 0);
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(doc.undoStack.empty());
    EXPECT_TRUE(doc.redoStack.empty());
}

TEST(SpriteDocument, PushUndoRecordsClearsRedoAndMarksModified)
{
    SpriteDocument doc;
    doc.PushUndo();  // an empty snapshot is still a step
    ASSERT_EQ(doc.undoStack.size(), 1u);
    EXPECT_TRUE(doc.undoStack[0].empty());
    EXPECT_TRUE(doc.modified);

    // Planted by hand, so the next push is what has to clear it.
    doc.redoStack.push_back({Frame(1)});
    doc.PushUndo();
    EXPECT_TRUE(doc.redoStack.empty());
    EXPECT_EQ(doc.undoStack.size(), 2u);
}

TEST(SpriteDocument, HistoryKeepsAtMostOneHundredSnapshots)
{
    constexpr size_t limit = SpriteDocument::kUndoLimit;
    EXPECT_EQ(limit, 100u);
    SpriteDocument doc;
    // Edit i snapshots a list of i frames, so 101 edits produce snapshots of 0 to 100 frames, and
    // the empty one must go to stay at 100.
    for (size_t i = 0; i < limit + 1; ++i)
        Edit(doc, static_cast<unsigned char>(i));
    ASSERT_EQ(doc.undoStack.size(), limit);
    // The first edit is gone: the oldest snapshot already holds its frame.
    EXPECT_EQ(doc.undoStack.front().size(), 1u);

    // Walks back from 101 frames to 1, each step moving one entry over to the redo stack.
    for (size_t i = 0; i < limit; ++i)
        ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.frames.size(), 1u);  // the state after the first edit
    EXPECT_EQ(doc.redoStack.size(), limit);
    for (size_t i = 0; i < limit; ++i)
        ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.frames.size(), limit + 1);
    EXPECT_EQ(doc.undoStack.size(), limit);
    EXPECT_TRUE(doc.redoStack.empty());
    EXPECT_LE(doc.undoStack.size() + doc.redoStack.size(), limit);
}

TEST(SpriteDocument, UndoAndRedoMoveOneSnapshotAndAlwaysMarkModified)
{
    SpriteDocument doc;
    EXPECT_FALSE(doc.Undo());
    EXPECT_FALSE(doc.Redo());
    EXPECT_FALSE(doc.modified);  // nothing to move, nothing changed

    Edit(doc, 1);
    Edit(doc, 2);
    // Reset by hand here and before the Redo below, so a true flag afterwards can only come from
    // the call under test.
    doc.modified = false;  // as after a save
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.modified);
    ASSERT_EQ(doc.frames.size(), 1u);
    EXPECT_EQ(doc.frames[0].GetRed(0, 0), 1);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());

    doc.modified = false;
    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(doc.modified);
    ASSERT_EQ(doc.frames.size(), 2u);
    EXPECT_EQ(doc.frames[1].GetRed(0, 0), 2);
    EXPECT_FALSE(doc.CanRedo());

    ASSERT_TRUE(doc.Undo());
    Edit(doc, 3);  // a new edit drops what could be redone
    EXPECT_FALSE(doc.Redo());
    // Drops both stacks but leaves the frames alone: shades 1 and 3 remain.
    doc.ClearHistory();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.frames.size(), 2u);
}

TEST(SpriteDocument, SnapshotsSharePixelDataWithTheFrames)
{
    SpriteDocument doc;
    const int frameCount = 7;
    for (int i = 0; i < frameCount; ++i)
        doc.frames.push_back(Frame(static_cast<unsigned char>(i * 10)));
    for (size_t i = 0; i < SpriteDocument::kUndoLimit; ++i)
        doc.PushUndo();

    // Collects buffer addresses, not contents. 100 snapshots of 7 frames plus the live list make
    // 707 images, yet just 7 distinct addresses may turn up; a deep copy anywhere would add more.
    std::set<const void*> pixelBuffers;
    for (const auto& snapshot : doc.undoStack)
        for (const auto& image : snapshot)
            pixelBuffers.insert(image.GetData());
    for (const auto& image : doc.frames)
        pixelBuffers.insert(image.GetData());
    EXPECT_EQ(pixelBuffers.size(), size_t(frameCount));
    EXPECT_TRUE(doc.undoStack[0][3].IsSameAs(doc.frames[3]));
}

TEST(SpriteDocument, IsFrameInvalid)
{
    SpriteDocument doc;
    doc.frames.push_back(wxImage(1, 1));
    doc.frames.push_back(wxImage());
    EXPECT_FALSE(doc.IsFrameInvalid(0));
    EXPECT_TRUE(doc.IsFrameInvalid(1));  // no pixel data
    EXPECT_TRUE(doc.IsFrameInvalid(2));  // the frame count
    // The largest size_t: a bounds check written as index + 1 against the count would wrap to 0
    // and let it through.
    EXPECT_TRUE(doc.IsFrameInvalid(size_t(-1)));
}
