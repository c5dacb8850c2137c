/*
 * Checks that ApplyTint recolours a chosen set of frames as a single all-or-nothing step. The
 * indices are cleaned up first, each remaining frame is tinted while progress is reported, and on
 * success one undo snapshot is recorded and the new frames take their place. A cancel or a failed
 * allocation must leave frames, history and the modified flag as they were. Since wxImage copies
 * share their pixels, comparing buffer addresses shows whether a frame was replaced.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "document/sprite_document.h"
#include "tint/tint_image.h"

namespace {

// Must differ from the neutral tint, for which ApplyTint does nothing at all.
const TintValues kTint = {150, 110, 128, 70, 190};

wxImage Gradient(int width, int height, unsigned char seed)
{
    wxImage image(width, height, false);
    // Bytes climb by 11 and wrap at 256, so neighbouring pixels differ; the seed sets the frames
    // apart.
    for (int i = 0; i < width * height * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(seed + i * 11);
    image.InitAlpha();
    return image;
}

SpriteDocument TenFrames()
{
    SpriteDocument doc;
    // 40 rows are enough to pass row 32, which gives every frame a progress report partway
    // through.
    for (int i = 0; i < 10; ++i)
        doc.frames.push_back(Gradient(3, 40, static_cast<unsigned char>(i * 20)));
    return doc;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    const size_t n = size_t(a.GetWidth()) * a.GetHeight();
    // The order matters: n comes from a alone, so the sizes must match before any bytes are
    // compared, and both images must agree on having alpha before GetAlpha is read.
    return a.GetSize() == b.GetSize() && a.HasAlpha() == b.HasAlpha() &&
           std::memcmp(a.GetData(), b.GetData(), n * 3) == 0 &&
           (!a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), n) == 0);
}

using Call = std::tuple<int, int, std::string>;

}  // namespace

TEST(SpriteDocumentTint, RecoloursChosenFramesAsOneStep)
{
    SpriteDocument doc = TenFrames();
    // Keeps the old buffers alive and shared, for comparing both pixels and addresses afterwards.
    const std::vector<wxImage> before = doc.frames;
    std::vector<Call> calls;
    // Starts at a value the test does not expect, so Applied must have been written by the call.
    ApplyTintOutcome outcome = ApplyTintOutcome::Failed;
    const bool ok = doc.ApplyTint({5, 2, 5, 99}, kTint,
                                  [&](int value, int total, const wxString& message) {
                                      calls.emplace_back(value, total, message.ToStdString());
                                      return true;
                                  },
                                  &outcome);
    ASSERT_TRUE(ok);
    EXPECT_EQ(outcome, ApplyTintOutcome::Applied);
    EXPECT_TRUE(doc.modified);
    ASSERT_EQ(doc.undoStack.size(), 1u);
    for (size_t i = 0; i < 10; ++i) {
        const bool chosen = i == 2 || i == 5;
        EXPECT_EQ(SamePixels(doc.frames[i], tint::ApplyToImage(before[i], kTint, {})), chosen) << i;
        // A chosen frame gets a new buffer, while the others keep theirs, not merely equal pixels.
        EXPECT_EQ(doc.frames[i].GetData() == before[i].GetData(), !chosen) << i;
        EXPECT_TRUE(SamePixels(doc.undoStack[0][i], before[i])) << i;
    }
    // Sorted, duplicates and the out-of-range index gone; 40 rows report
    // rows 0 and 32, then the frame's end.
    const std::vector<Call> expect = {
        {0, 2000, "Tinting frame 2 (1 of 2)"},    {800, 2000, "Tinting frame 2 (1 of 2)"},
        {1000, 2000, "Tinting frame 2 (1 of 2)"}, {1000, 2000, "Tinting frame 5 (2 of 2)"},
        {1800, 2000, "Tinting frame 5 (2 of 2)"}, {2000, 2000, "Tinting frame 5 (2 of 2)"},
    };
    // Each frame is worth 1000 steps, so two frames total 2000. Row 32 of 40 gives 32 * 1000 / 40
    // = 800, and the second frame adds the 1000 already done, giving 1800.
    EXPECT_EQ(calls, expect);
}

TEST(SpriteDocumentTint, NothingToDoRecordsNothing)
{
    SpriteDocument doc = TenFrames();
    doc.frames.push_back(wxImage());  // an invalid frame is skipped too
    const std::vector<wxImage> before = doc.frames;
    int calls = 0;
    const ProgressCallback count = [&](int, int, const wxString&) {
        ++calls;
        return true;
    };
    EXPECT_TRUE(doc.ApplyTint({1, 2}, kNeutralTint, count));
    // 99 is out of range and 10 is the invalid frame, named twice, so no work is left. That counts
    // as success, without a progress call or an undo step.
    EXPECT_TRUE(doc.ApplyTint({99, 10, 10}, kTint, count));
    EXPECT_TRUE(doc.ApplyTint({}, kTint, count));
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(doc.undoStack.empty());
    EXPECT_EQ(calls, 0);
    // The invalid frame has no pixels to point at, so null stands for it on both sides.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(doc.frames[i].IsOk() ? doc.frames[i].GetData() : nullptr,
                  before[i].IsOk() ? before[i].GetData() : nullptr);
}

TEST(SpriteDocumentTint, CancelLeavesDocumentUnchanged)
{
    SpriteDocument doc = TenFrames();
    doc.PushUndo();
    // Gives the redo stack an entry that a stray PushUndo during the cancelled call would wipe
    // out.
    doc.redoStack.push_back(doc.frames);
    doc.modified = false;
    const std::vector<wxImage> before = doc.frames;
    ApplyTintOutcome outcome = ApplyTintOutcome::Applied;
    // Stop inside the second of three frames.
    const bool ok = doc.ApplyTint({1, 3, 7}, kTint,
                                  [](int value, int, const wxString&) { return value < 1800; }, &outcome);
    // Frame 1 reports 0, 800 and 1000, then frame 3 reports 1000 and 1800, where the callback says
    // stop. One frame was already finished by then, and its result has to be thrown away.
    EXPECT_FALSE(ok);
    EXPECT_EQ(outcome, ApplyTintOutcome::Cancelled);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.undoStack.size(), 1u);
    EXPECT_EQ(doc.redoStack.size(), 1u);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(doc.frames[i].GetData(), before[i].GetData()) << i;
}

TEST(SpriteDocumentTint, MaskedFrameGetsAlphaBeforeRecolouring)
{
    // A full rotation takes pixel 1 onto the mask colour and moves pixel 0,
    // which has the mask colour, off it.
    const TintValues rotate = {128, 128, 128, 255, 128};
    const tint::Rgb mask = tint::TintParams(rotate).Apply({200, 100, 50});
    // Without this, pixel 0 would keep the mask colour after tinting and could not show whether
    // the mask was read before or after.
    ASSERT_FALSE(tint::TintParams(rotate).Apply(mask) == mask);
    wxImage frame(3, 1, false);
    frame.SetRGB(0, 0, mask.red, mask.green, mask.blue);
    frame.SetRGB(1, 0, 200, 100, 50);
    frame.SetRGB(2, 0, 1, 2, 3);
    frame.SetMaskColour(mask.red, mask.green, mask.blue);
    SpriteDocument doc;
    // Shares its data with the local frame, which is why the checks at the end can tell whether
    // the shared image was altered.
    doc.frames.push_back(frame);

    ASSERT_TRUE(doc.ApplyTint({0}, rotate, {}));
    const wxImage& out = doc.frames[0];
    ASSERT_TRUE(out.HasAlpha());
    EXPECT_FALSE(out.HasMask());
    EXPECT_EQ(out.GetAlpha()[0], 0);    // was masked: transparent, colour kept
    // Still the untinted mask colour, since a transparent pixel is left out of the recolouring.
    EXPECT_EQ(out.GetBlue(0, 0), mask.blue);
    EXPECT_EQ(out.GetAlpha()[1], 255);  // matches the mask only after the TINT
    EXPECT_EQ(out.GetBlue(1, 0), mask.blue);
    EXPECT_EQ(out.GetAlpha()[2], 255);
    // The document's own frame was never changed in place.
    EXPECT_FALSE(frame.HasAlpha());
    EXPECT_TRUE(frame.HasMask());
}

TEST(SpriteDocumentTint, ProgressOfVeryTallFrameStaysInRange)
{
    // row x 1000 passes the int range past 2147483 rows.
    SpriteDocument doc;
    // 2200000 * 1000 is 2.2 billion, above the int maximum of 2147483647.
    doc.frames.push_back(Gradient(1, 2200000, 0));
    int last = -1;
    bool ordered = true;
    int lastTotal = 0;
    ASSERT_TRUE(doc.ApplyTint({0}, kTint, [&](int value, int total, const wxString&) {
        // An overflowed product would show up as a value that drops below the previous one or
        // exceeds the total; starting from -1 admits the first report of 0.
        ordered = ordered && value >= last && value <= total;
        last = value;
        lastTotal = total;
        return true;
    }));
    EXPECT_TRUE(ordered);
    EXPECT_EQ(last, 1000);
    EXPECT_EQ(lastTotal, 1000);
}

TEST(SpriteDocumentTint, OutOfMemoryIsAFailureNotACancel)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators abort on this request instead of failing it";
#else
    // A frame backed by untouched address space, so large that a copy of it
    // cannot be allocated.
    const int side = 1 << 22;
    // Widened before multiplying, as 2^22 * 2^22 = 2^44 does not fit an int. The colours alone
    // then span 48 TiB.
    const size_t pixels = size_t(side) * side;
    void* rgb = mmap(nullptr, pixels * 3, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    void* alpha = mmap(nullptr, pixels, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (rgb == MAP_FAILED || alpha == MAP_FAILED)
        GTEST_SKIP() << "cannot reserve the address space";
    {
        // The inner scope destroys the document and the image before the mappings they point into
        // are removed.
        SpriteDocument doc;
        // The final true marks the buffer as static data, so wxImage does not free it; the same
        // goes for the alpha, and munmap releases both below.
        wxImage huge(side, side, static_cast<unsigned char*>(rgb), true);
        huge.SetAlpha(static_cast<unsigned char*>(alpha), true);
        doc.frames.push_back(huge);
        ApplyTintOutcome outcome = ApplyTintOutcome::Applied;
        // The return value is false for a cancel as well, so the outcome is what tells the two
        // apart.
        EXPECT_FALSE(doc.ApplyTint({0}, kTint, {}, &outcome));
        EXPECT_EQ(outcome, ApplyTintOutcome::Failed);
        EXPECT_TRUE(doc.undoStack.empty());
        EXPECT_FALSE(doc.modified);
    }
    munmap(rgb, pixels * 3);
    munmap(alpha, pixels);
#endif
}
