// Writes the S16/C16 and S32 fuzz seeds from our own writers' output:
//   fuzz_seed_writer <repo>/fuzz/corpus
// rewrites <corpus>/s16 and <corpus>/s32. The frames are fixed (seeded
// random), so the files only change when the writers do.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "document/c16_format.h"
#include "document/s16_format.h"
#include "document/s32_format.h"
#include "document/sprite_file_test_util.h"

using spritetest::Bytes;
using spritetest::RandomFrame;
using spritetest::TwoByTwo;

namespace {

// Set by Fail and never cleared. A failed seed does not stop the later ones from being written;
// the failure shows in the exit status.
bool g_failed = false;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_seed_writer: %s\n", what.c_str());
    g_failed = true;
}

// One target's folder below the corpus. Creating it also makes missing parents, and a folder that
// already exists is no error. Files of the same name are replaced, others stay.
class SeedFolder {
public:
    SeedFolder(const std::filesystem::path& corpus, const char* target) : dir_(corpus / target)
    {
        std::error_code error;
        std::filesystem::create_directories(dir_, error);
        if (error)
            Fail("cannot make " + dir_.string());
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing before the check brings out errors that would otherwise surface only in the
        // destructor, where nobody sees them. A file that could not be opened fails here too.
        if (!out.flush())
            Fail("cannot write " + (dir_ / name).string());
    }

private:
    std::filesystem::path dir_;
};

// Reports a failed encode but still hands the bytes on, so callers need no error path of their
// own.
std::vector<uint8_t> Checked(bool ok, std::vector<uint8_t> bytes, const wxString& error)
{
    if (!ok)
        Fail(error.utf8_string());
    return bytes;
}

std::vector<uint8_t> EncodeWith(int format, const std::vector<wxImage>& frames, int is555)
{
    std::vector<uint8_t> bytes;
    wxString error;
    bool ok;
    if (format == SpriteFormatS16) {
        ok = EncodeS16(frames, is555, bytes, error, {});
    } else {
        ok = EncodeC16(frames, is555, bytes, error, {});
    }
    return Checked(ok, std::move(bytes), error);
}

std::vector<uint8_t> EncodeS32Frames(const std::vector<wxImage>& frames)
{
    std::vector<uint8_t> bytes;
    wxString error;
    const bool ok = EncodeS32(frames, bytes, error, {});
    return Checked(ok, std::move(bytes), error);
}

void WriteS16Seeds(const SeedFolder& seeds)
{
    std::mt19937 rng(99);
    // Braced lists are evaluated from left to right, so the random frames draw from the generator
    // in a fixed order. Changing that order would change the seeds.
    const std::vector<wxImage> small = {TwoByTwo(), RandomFrame(5, 3, rng), RandomFrame(1, 7, rng)};
    wxImage sprite(12, 10, true);
    sprite.InitAlpha();
    // The right edge is ragged, so line lengths differ: row 2 ends at x 8, row 3 at x 10 and row 4
    // at x 9. The largest values, 20 * 10 and 25 * 7, fit a byte.
    for (int y = 2; y < 8; ++y)
        for (int x = 3; x < 11 - y % 3; ++x) {
            sprite.SetRGB(x, y, uint8_t(20 * x), uint8_t(25 * y), 128);
            sprite.SetAlpha(x, y, 255);
        }
    for (int is555 : {0, 1}) {
        const std::string layout = is555 ? "555" : "565";
        seeds.Write("s16-2x2-" + layout, EncodeWith(SpriteFormatS16, {TwoByTwo()}, is555));
        seeds.Write("c16-2x2-" + layout, EncodeWith(SpriteFormatC16, {TwoByTwo()}, is555));
        seeds.Write("s16-three-" + layout, EncodeWith(SpriteFormatS16, small, is555));
        seeds.Write("c16-three-" + layout, EncodeWith(SpriteFormatC16, small, is555));
        seeds.Write("c16-sprite-" + layout, EncodeWith(SpriteFormatC16, {sprite, sprite}, is555));
    }
    std::vector<uint8_t> cut = EncodeWith(SpriteFormatC16, small, 0);
    cut.resize(cut.size() / 2);
    seeds.Write("c16-cut", cut);
    // Cut inside the last value of the last line: half a pixel is left.
    std::mt19937 oddRng(97);
    const std::vector<wxImage> opaque = {RandomFrame(3, 2, oddRng, false)};
    std::vector<uint8_t> oddRaw = EncodeWith(SpriteFormatS16, opaque, 0);
    oddRaw.resize(oddRaw.size() - 1);
    seeds.Write("s16-cut-odd", oddRaw);
    std::vector<uint8_t> oddCoded = EncodeWith(SpriteFormatC16, opaque, 0);
    // The 4 removes both end tags, and the extra 1 splits the last pixel value, as in the raw
    // seed.
    oddCoded.resize(oddCoded.size() - 4 - 1);  // before the line's and the frame's end tags
    seeds.Write("c16-cut-odd", oddCoded);
    // A header that announces zero frames, with nothing after it.
    seeds.Write("empty-c16", Bytes().U32(2).U16(0).b);
    // The 14 is the offset of the pixel data: 4 + 2 bytes of header, 4 for the offset itself and 2
    // + 2 for width and height. Both pixels of the 2 x 1 frame have bit 15 set, which 555 colours
    // do not use.
    seeds.Write("s16-555-top-bit", Bytes().U32(0).U16(1).U32(14).U16(2).U16(1).U16(0x8000).U16(0x8421).b);
    // An S32 file among the s16 seeds, so that target also meets the other format's header.
    seeds.Write("s32-flagged", EncodeS32Frames({RandomFrame(2, 3, rng)}));
}

void WriteS32Seeds(const SeedFolder& seeds)
{
    std::mt19937 rng(98);
    seeds.Write("one-2x2", EncodeS32Frames({RandomFrame(2, 2, rng)}));
    seeds.Write("three",
                EncodeS32Frames({RandomFrame(3, 5, rng), RandomFrame(1, 1, rng), RandomFrame(6, 2, rng, false)}));
    wxImage grey(8, 8);
    grey.SetRGB(wxRect(0, 0, 8, 8), 90, 90, 90);
    seeds.Write("opaque-grey", EncodeS32Frames({grey, grey}));
    std::vector<uint8_t> cut = EncodeS32Frames({RandomFrame(4, 4, rng), RandomFrame(4, 4, rng)});
    cut.resize(cut.size() * 3 / 4);
    seeds.Write("cut", cut);
    seeds.Write("empty", Bytes().U32(4).U16(0).b);
}

}  // namespace

// Returns 2 for wrong arguments or when wxWidgets does not start, 1 when any seed failed, and 0
// otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder, e.g. fuzz/corpus>\n", argv[0]);
        return 2;
    }
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    const std::filesystem::path corpus = argv[1];
    WriteS16Seeds(SeedFolder(corpus, "s16"));
    WriteS32Seeds(SeedFolder(corpus, "s32"));
    return g_failed ? 1 : 0;
}
