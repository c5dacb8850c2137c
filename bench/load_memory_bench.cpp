// Peak memory and time of whole loads through LoadSpriteFile, each in a child
// process of its own: hostile files (small files whose headers claim huge
// pictures, frames that fit one by one but not together) and legitimate ones
// near the load's allowance. The bound of each is measured in the same run: a
// child that loads nothing, plus 1 GiB, the file's own size and 64 MB; a
// refusal must also come in under 100 ms and 64 MB. Last, the program's own
// memory while it opens a 10,000-frame S16, against its decoded frames.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include "document/byte_buffer.h"
#include "document/s32_format.h"
#include "document/sprite_loader.h"
#include "support/goal_reporter.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kAllowance = 1024.0 * kMiB;  // the load's own allowance
constexpr double kSlack = 64.0 * kMiB;         // the toolkit's decoders' fixed state
constexpr double kRefusalGoalMs = 100.0;
constexpr int kRuns = 3;

// --- Files, made without ever holding the pictures they describe ---

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBe32(out, uint32_t(data.size()));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + at, out.size() - at));
}

// A PNG whose rows (filter byte excluded) fillRow writes, deflated as they come.
template <class FillRow>
std::vector<uint8_t> StreamedPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, size_t rowBytes,
                                 FillRow fillRow)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {depth, colour, 0, 0, 0});
    PngChunk(out, "IHDR", header);
    wxMemoryOutputStream deflated;
    {
        wxZlibOutputStream zlib(deflated, 1, wxZLIB_ZLIB);
        std::vector<uint8_t> row(rowBytes + 1, 0);
        for (uint32_t y = 0; y < height; ++y) {
            fillRow(y, row.data() + 1);
            zlib.Write(row.data(), row.size());
        }
    }
    std::vector<uint8_t> idat(size_t(deflated.GetLength()));
    deflated.CopyTo(idat.data(), idat.size());
    PngChunk(out, "IDAT", idat);
    PngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> OneBitPng(uint32_t side)
{
    return StreamedPng(side, side, 1, 0, side / 8, [&](uint32_t, uint8_t* row) { std::memset(row, 0, side / 8); });
}

std::vector<uint8_t> RgbaPng(uint32_t side)
{
    return StreamedPng(side, side, 8, 6, size_t(side) * 4, [&](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < side; ++x) {
            row[4 * x] = uint8_t(x);
            row[4 * x + 1] = uint8_t(y);
            row[4 * x + 2] = uint8_t(x >> 8);
            row[4 * x + 3] = x % 5 ? 255 : 0;
        }
    });
}

std::vector<uint8_t> S32Of(const std::vector<uint8_t>& png, size_t count)
{
    std::vector<uint8_t> out;
    AppendU32(out, 4);
    AppendU16(out, uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        AppendU32(out, uint32_t(6 + 8 * count + i * png.size()));
        AppendU16(out, 0);
        AppendU16(out, 0);
    }
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), png.begin(), png.end());
    return out;
}

std::vector<uint8_t> Blk32Of(const std::vector<uint8_t>& png)
{
    std::vector<uint8_t> out;
    AppendU32(out, 4);
    AppendU16(out, 1);
    AppendU16(out, 1);
    AppendU16(out, 1);
    AppendU32(out, 18);
    AppendU16(out, 128);
    AppendU16(out, 128);
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// A C16 of count side x side frames whose every line points at one shared
// line of opaque colour runs: real frames from a file of 16-bit line offsets.
std::vector<uint8_t> SharedLineC16Frames(uint32_t count, uint16_t side)
{
    std::vector<uint8_t> out;
    AppendU32(out, 3);
    AppendU16(out, uint16_t(count));
    const uint32_t line = 6 + count * (8 + 4 * uint32_t(side - 1));
    for (uint32_t f = 0; f < count; ++f) {
        AppendU32(out, line);
        AppendU16(out, side);
        AppendU16(out, side);
        for (int y = 1; y < side; ++y)
            AppendU32(out, line);
    }
    AppendU16(out, uint16_t(side << 1 | 1));
    for (uint32_t x = 0; x < side; ++x)
        AppendU16(out, uint16_t(0x0821 + x));
    AppendU16(out, 0);
    return out;
}

// An across x down grid of 128 x 128 BLK tiles, written tile by tile.
void WriteBlk(const std::string& path, uint16_t across, uint16_t down)
{
    std::ofstream file(path, std::ios::binary);
    std::vector<uint8_t> head;
    const size_t count = size_t(across) * down;
    AppendU32(head, 1);
    AppendU16(head, across);
    AppendU16(head, down);
    AppendU16(head, uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        AppendU32(head, uint32_t(10 + 8 * count + i * 32768 - 4));
        AppendU16(head, 128);
        AppendU16(head, 128);
    }
    file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::vector<uint8_t> tile;
    for (int k = 0; k < 128 * 128; ++k)
        AppendU16(tile, uint16_t(0x0821 + k));
    for (size_t i = 0; i < count; ++i)
        file.write(reinterpret_cast<const char*>(tile.data()), std::streamsize(tile.size()));
}

// An icon of one side x side 24-bit DIB in which every pixel has a colour of
// its own: the toolkit hashes every distinct colour when it applies the mask.
std::vector<uint8_t> ManyColourIcon(uint32_t side)
{
    std::vector<uint8_t> dib;
    AppendU32(dib, 40);
    AppendU32(dib, side);
    AppendU32(dib, 2 * side);
    AppendU16(dib, 1);
    AppendU16(dib, 24);
    for (int k = 0; k < 6; ++k)
        AppendU32(dib, 0);
    const size_t line = (size_t(side) * 3 + 3) / 4 * 4;
    for (uint32_t y = 0; y < side; ++y) {
        const size_t at = dib.size();
        dib.resize(at + line, 0);
        for (uint32_t x = 0; x < side; ++x) {
            const uint32_t c = y * side + x;
            dib[at + 3 * x] = uint8_t(c);
            dib[at + 3 * x + 1] = uint8_t(c >> 8);
            dib[at + 3 * x + 2] = uint8_t(c >> 16);
        }
    }
    dib.resize(dib.size() + (size_t(side) / 8 + 3) / 4 * 4 * side, 0);  // the mask: all shown
    std::vector<uint8_t> out;
    AppendU16(out, 0);
    AppendU16(out, 1);
    AppendU16(out, 1);
    out.insert(out.end(), {0, 0, 0, 0});
    AppendU16(out, 1);
    AppendU16(out, 24);
    AppendU32(out, uint32_t(dib.size()));
    AppendU32(out, 22);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// The size of TiffHead's bytes: header, 11 entries and the depths.
constexpr uint32_t kTiffHeadBytes = 8 + 2 + 12 * 11 + 4 + 8;

// A little-endian RGBA TIFF of one strip at stripOffset; the strip's bytes
// (stripBytes of them) are not part of what this returns.
std::vector<uint8_t> TiffHead(uint32_t width, uint32_t height, uint16_t depth, uint16_t compression,
                              uint32_t stripOffset, uint32_t stripBytes)
{
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    AppendU32(out, 8);
    const uint16_t entries = 11;
    const uint32_t depths = 8 + 2 + 12 * entries + 4;
    AppendU16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        AppendU16(out, tag);
        AppendU16(out, type);
        AppendU32(out, count);
        AppendU32(out, value);
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    entry(256, kLong, 1, width);
    entry(257, kLong, 1, height);
    entry(258, kShort, 4, depths);
    entry(259, kShort, 1, compression);
    entry(262, kShort, 1, 2);  // RGB
    entry(273, kLong, 1, stripOffset);
    entry(277, kShort, 1, 4);
    entry(278, kLong, 1, height);
    entry(279, kLong, 1, stripBytes);
    entry(284, kShort, 1, 1);
    entry(338, kShort, 1, 2);  // the fourth sample is unassociated alpha
    AppendU32(out, 0);
    for (int i = 0; i < 4; ++i)
        AppendU16(out, depth);
    return out;
}

// One deflated strip of zeros: as small as such a picture gets.
std::vector<uint8_t> DeflatedTiff(uint32_t side, uint16_t depth)
{
    wxMemoryOutputStream deflated;
    {
        wxZlibOutputStream zlib(deflated, 9, wxZLIB_ZLIB);
        const std::vector<uint8_t> row(size_t(side) * 4 * depth / 8, 0);
        for (uint32_t y = 0; y < side; ++y)
            zlib.Write(row.data(), row.size());
    }
    const size_t stripBytes = size_t(deflated.GetLength());
    std::vector<uint8_t> out = TiffHead(side, side, depth, 8, kTiffHeadBytes, uint32_t(stripBytes));
    out.resize(out.size() + stripBytes);
    deflated.CopyTo(out.data() + kTiffHeadBytes, stripBytes);
    return out;
}

// An uncompressed TIFF whose only strip lies far past the end of the file.
std::vector<uint8_t> TiffStripPastTheEnd(uint32_t side)
{
    return TiffHead(side, side, 8, 1, 1u << 30, side * side * 4);
}

// A plain S16's header and frame table: count frames of side x side, each
// frameBytes after the one before (0: all share the first one's pixels).
std::vector<uint8_t> S16Head(uint32_t count, uint16_t side, uint32_t frameBytes)
{
    std::vector<uint8_t> out;
    AppendU32(out, 1);
    AppendU16(out, uint16_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        AppendU32(out, 6 + 8 * count + i * frameBytes);
        AppendU16(out, side);
        AppendU16(out, side);
    }
    return out;
}

// One side x side frame's pixels, never 0: opaque.
void AppendS16Frame(std::vector<uint8_t>& out, uint16_t side)
{
    for (uint32_t k = 0; k < uint32_t(side) * side; ++k)
        AppendU16(out, uint16_t(0x0821 + k % 0xF000));
}

// An S16 of count frames of side x side that all share one frame's pixels.
std::vector<uint8_t> OverlappingS16(uint32_t count, uint16_t side)
{
    std::vector<uint8_t> out = S16Head(count, side, 0);
    AppendS16Frame(out, side);
    return out;
}

// An RLE TGA claiming side x side: its header and one packet of 128 pixels.
std::vector<uint8_t> RleTga(uint16_t side)
{
    std::vector<uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    AppendU16(out, side);
    AppendU16(out, side);
    out.insert(out.end(), {24, 0, 0xFF, 1, 2, 3});
    return out;
}

// A text PNM claiming width x height with one pixel written.
std::vector<uint8_t> TextPnm(int width, int height)
{
    const std::string text = "P3\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n0 0 0\n";
    return {text.begin(), text.end()};
}

// count side x side opaque frames of a plain S16, written frame by frame.
void WriteS16(const std::string& path, uint32_t count, uint16_t side)
{
    std::ofstream file(path, std::ios::binary);
    const std::vector<uint8_t> head = S16Head(count, side, uint32_t(side) * side * 2);
    file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::vector<uint8_t> frame;
    AppendS16Frame(frame, side);
    for (uint32_t i = 0; i < count; ++i)
        file.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// --- Loads in children ---

struct ChildLoad {
    double peakBytes = 0;     // the child's peak resident memory, mapped file pages included
    double peakOwnBytes = 0;  // the peak of its own (anonymous) memory, sampled
    double decodedBytes = 0;  // the loaded frames' pixel bytes
    double ms = 0;
    bool ok = false;
    std::string message;
};

// The process's resident memory that is its own, not a mapped file's page
// cache: resident minus shared pages.
double OwnResidentBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0, resident = 0, shared = 0;
    const int got = std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared);
    std::fclose(statm);
    return got == 3 ? double(resident - shared) * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Loads path (nothing when empty) in a forked child and reports its peak;
// sampleOwn also samples its own memory every 200 us during the load.
ChildLoad LoadInChild(const std::string& path, bool sampleOwn)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        std::atomic<bool> done{false};
        std::atomic<double> peakOwn{OwnResidentBytes()};
        std::thread sampler;
        if (sampleOwn)
            sampler = std::thread([&] {
                while (!done.load()) {
                    peakOwn.store(std::max(peakOwn.load(), OwnResidentBytes()));
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
        char report[512] = "1 0 0 0 ";
        double decoded = 0;
        SpriteLoadResult result;
        double ms = 0;
        if (!path.empty()) {
            const auto start = std::chrono::steady_clock::now();
            result = LoadSpriteFile(path, {});
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            for (const wxImage& frame : result.frames)
                decoded += double(frame.GetWidth()) * frame.GetHeight() * (frame.HasAlpha() ? 4 : 3);
        }
        done = true;
        if (sampler.joinable())
            sampler.join();
        peakOwn.store(std::max(peakOwn.load(), OwnResidentBytes()));
        if (!path.empty())
            std::snprintf(report, sizeof report, "%d %.3f %.0f %.0f %s", result.ok ? 1 : 0, ms, peakOwn.load(),
                          decoded, result.error.utf8_string().c_str());
        else
            std::snprintf(report, sizeof report, "1 0 %.0f 0 ", peakOwn.load());
        const ssize_t written = write(pipeEnds[1], report, std::strlen(report));
        (void)written;
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    ChildLoad load;
    load.peakBytes = double(usage.ru_maxrss) * 1024.0;
    int ok = 0, used = 0;
    if (std::sscanf(text.c_str(), "%d %lf %lf %lf %n", &ok, &load.ms, &load.peakOwnBytes, &load.decodedBytes, &used) >=
        4) {
        load.ok = ok != 0;
        load.message = text.substr(size_t(used));
    } else {
        load.message = "[the child died]";
    }
    return load;
}

ChildLoad Median(const std::string& path, bool sampleOwn = false)
{
    std::vector<ChildLoad> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(LoadInChild(path, sampleOwn));
    auto middle = [&](auto key) {
        std::vector<double> values;
        for (const ChildLoad& run : runs)
            values.push_back(key(run));
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    ChildLoad median = runs.front();
    median.peakBytes = middle([](const ChildLoad& r) { return r.peakBytes; });
    median.peakOwnBytes = middle([](const ChildLoad& r) { return r.peakOwnBytes; });
    median.ms = middle([](const ChildLoad& r) { return r.ms; });
    return median;
}

struct Case {
    const char* name;
    std::string file;
    bool refusal;  // must be refused, quickly and cheaply
};

}  // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();

    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel_load_memory_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    const std::filesystem::path dir = pattern;
    auto at = [&](const char* name) { return (dir / name).string(); };

    std::printf("making the files...\n");
    std::fflush(stdout);
    const std::vector<uint8_t> hostilePng = OneBitPng(16384);
    WriteFile(at("hostile.png"), hostilePng);
    WriteFile(at("hostile.s32"), S32Of(hostilePng, 1));
    WriteFile(at("hostile.blk32"), Blk32Of(hostilePng));
    WriteFile(at("shared_line.c16"), SharedLineC16Frames(1, 16383));
    WriteFile(at("many_colours_4000.ico"), ManyColourIcon(4000));
    WriteFile(at("many_colours_3000.ico"), ManyColourIcon(3000));
    WriteFile(at("near_limit_11500.png"), RgbaPng(11500));
    WriteFile(at("8000.png"), RgbaPng(8000));
    WriteBlk(at("100x40_tiles.blk"), 100, 40);
    {
        const std::vector<uint8_t> frame = RgbaPng(512);
        WriteFile(at("900_frames.s32"), S32Of(frame, 900));
        WriteFile(at("1100_frames.s32"), S32Of(frame, 1100));
    }
    WriteFile(at("strip_rgba8_11500.tif"), DeflatedTiff(11500, 8));
    WriteFile(at("strip_rgba16_11000.tif"), DeflatedTiff(11000, 16));
    WriteFile(at("overlapping_65535.s16"), OverlappingS16(65535, 128));
    WriteFile(at("four_8192.s32"), S32Of(OneBitPng(8192), 4));
    WriteFile(at("1100_frames_512.c16"), SharedLineC16Frames(1100, 512));
    WriteFile(at("strips_past_the_end.tif"), TiffStripPastTheEnd(11000));
    WriteFile(at("rle_11000.tga"), RleTga(11000));
    WriteFile(at("text_8000.ppm"), TextPnm(8000, 8000));
    WriteS16(at("10000_frames.s16"), 10000, 128);
    const Case cases[] = {
        {"16384 x 16384 one-bit PNG", at("hostile.png"), true},
        {"the same PNG as an S32 frame", at("hostile.s32"), true},
        {"the same PNG as a BLK32 tile", at("hostile.blk32"), true},
        {"C16 16383 x 16383, one shared line", at("shared_line.c16"), false},
        {"icon 4000 x 4000, every colour its own", at("many_colours_4000.ico"), false},
        {"icon 3000 x 3000, every colour its own", at("many_colours_3000.ico"), false},
        {"PNG 11500 x 11500 RGBA (near its limit)", at("near_limit_11500.png"), false},
        {"PNG 8000 x 8000 RGBA", at("8000.png"), false},
        {"BLK 100 x 40 tiles (12800 x 5120)", at("100x40_tiles.blk"), false},
        {"S32 900 frames of 512 x 512", at("900_frames.s32"), false},
        {"S32 1100 frames of 512 x 512", at("1100_frames.s32"), false},
        {"TIFF one strip RGBA8 11500 x 11500", at("strip_rgba8_11500.tif"), false},
        {"TIFF one strip RGBA16 11000 x 11000", at("strip_rgba16_11000.tif"), false},
        {"S16 65535 overlapping 128 x 128 frames", at("overlapping_65535.s16"), true},
        {"S32 four 8192 x 8192 PNGs", at("four_8192.s32"), true},
        {"C16 1100 frames of 512 x 512", at("1100_frames_512.c16"), true},
        {"TIFF whose strips lie past its end", at("strips_past_the_end.tif"), true},
        {"RLE TGA claiming 11000 x 11000", at("rle_11000.tga"), true},
        {"text PNM claiming 8000 x 8000", at("text_8000.ppm"), true},
    };

    // What making the files freed goes back to the system, or the children
    // would decode into pages the baseline child already holds.
    malloc_trim(0);
    const ChildLoad baseline = Median("", true);
    std::printf("baseline child (loads nothing): peak %.1f MiB\n\n", baseline.peakBytes / kMiB);
    std::printf("%-42s %9s %11s %11s %9s  %s\n", "file", "size MiB", "peak MiB", "bound MiB", "time ms", "result");
    struct Figures {
        const Case* c;
        double fileBytes, above, bound;
        ChildLoad load;
    };
    std::vector<Figures> figures;
    for (const Case& c : cases) {
        const double fileBytes = double(std::filesystem::file_size(c.file));
        const ChildLoad load = Median(c.file);
        const double above = load.peakBytes - baseline.peakBytes;
        const double bound = kAllowance + fileBytes + kSlack;
        figures.push_back({&c, fileBytes, above, bound, load});
        std::printf("%-42s %9.2f %11.1f %11.1f %9.1f  %s%s\n", c.name, fileBytes / kMiB, above / kMiB, bound / kMiB,
                    load.ms, load.ok ? "opened" : load.message.c_str(), above <= bound ? "" : "  [OVER]");
    }

    std::printf("\nGoals, peak resident memory above the baseline child, medians of %d runs:\n", kRuns);
    for (const Figures& f : figures) {
        GoalReporter::Within(f.c->name, f.above / kMiB, " MiB", "", f.bound / kMiB);
        if (f.c->refusal)
            GoalReporter::Verdict(std::string(f.c->name) + ", refused",
                                  (f.load.ok ? "opened, " : "refused in ") + GoalReporter::Figure(f.load.ms, " ms") +
                                      " at " + GoalReporter::Figure(f.above / kMiB, " MiB"),
                                  "refused in under " + GoalReporter::Figure(kRefusalGoalMs, " ms") + " at under " +
                                      GoalReporter::Figure(kSlack / kMiB, " MiB"),
                                  !f.load.ok && f.load.ms < kRefusalGoalMs && f.above < kSlack);
    }

    // The read of a big game file costs no copy of the file: its own memory
    // stays near the decoded frames. The mapped file's resident pages are the
    // page cache's, shared and given back whenever the system needs them.
    {
        const std::string path = at("10000_frames.s16");
        const ChildLoad load = Median(path, true);
        const double own = load.peakOwnBytes - baseline.peakOwnBytes;
        const double fileBytes = double(std::filesystem::file_size(path));
        std::printf("\n10,000-frame 128 x 128 S16 (%.1f MiB file, %.1f MiB decoded), %s:\n", fileBytes / kMiB,
                    load.decodedBytes / kMiB, load.ok ? "opened" : load.message.c_str());
        GoalReporter::Within("peak of the program's own memory above the baseline child", own / kMiB, " MiB",
                             "", (load.decodedBytes + kSlack) / kMiB);
        GoalReporter::ForScaleLine("peak resident memory, the mapped file's pages included",
                                   GoalReporter::Figure((load.peakBytes - baseline.peakBytes) / kMiB, " MiB"));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
