// Peak memory and time of whole loads through LoadSpriteFile, each in a child
// process of its own: hostile files (small files whose headers claim huge
// pictures) and legitimate ones near the load's allowance. The bound of each
// is measured in the same run: a child that loads nothing, plus 1 GiB, the
// file's own size and 64 MB.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include "document/byte_buffer.h"
#include "document/s32_format.h"
#include "document/sprite_loader.h"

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

// One side x side C16 frame whose every line points at one shared line of
// opaque colour runs: a real frame from a file of 16-bit line offsets.
std::vector<uint8_t> SharedLineC16(uint16_t side)
{
    std::vector<uint8_t> out;
    AppendU32(out, 3);
    AppendU16(out, 1);
    const uint32_t line = 6 + 8 + 4 * uint32_t(side - 1);
    AppendU32(out, line);
    AppendU16(out, side);
    AppendU16(out, side);
    for (int y = 1; y < side; ++y)
        AppendU32(out, line);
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

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// --- Loads in children ---

struct ChildLoad {
    double peakBytes = 0;  // the child's peak resident memory
    double ms = 0;
    bool ok = false;
    std::string message;
};

// Loads path (nothing when empty) in a forked child and reports its peak.
ChildLoad LoadInChild(const std::string& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        char report[512] = "1 0 ";
        if (!path.empty()) {
            const auto start = std::chrono::steady_clock::now();
            const SpriteLoadResult result = LoadSpriteFile(path, {});
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::snprintf(report, sizeof report, "%d %.3f %s", result.ok ? 1 : 0, ms, result.error.utf8_string().c_str());
        }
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
    if (std::sscanf(text.c_str(), "%d %lf %n", &ok, &load.ms, &used) >= 2) {
        load.ok = ok != 0;
        load.message = text.substr(size_t(used));
    } else {
        load.message = "[the child died]";
    }
    return load;
}

ChildLoad Median(const std::string& path)
{
    std::vector<ChildLoad> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(LoadInChild(path));
    auto middle = [&](auto key) {
        std::vector<double> values;
        for (const ChildLoad& run : runs)
            values.push_back(key(run));
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    ChildLoad median = runs.front();
    median.peakBytes = middle([](const ChildLoad& r) { return r.peakBytes; });
    median.ms = middle([](const ChildLoad& r) { return r.ms; });
    return median;
}

struct Case {
    const char* name;
    std::string file;
    bool hostilePng;  // must be refused within the refusal goal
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
    WriteFile(at("shared_line.c16"), SharedLineC16(16383));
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
    };

    const ChildLoad baseline = Median("");
    std::printf("baseline child (loads nothing): peak %.1f MiB\n\n", baseline.peakBytes / kMiB);
    std::printf("%-42s %9s %11s %11s %9s  %s\n", "file", "size MiB", "peak MiB", "bound MiB", "time ms", "result");
    bool memoryMet = true, refusalMet = true;
    double slowestRefusal = 0;
    for (const Case& c : cases) {
        const double fileBytes = double(std::filesystem::file_size(c.file));
        const ChildLoad load = Median(c.file);
        const double above = load.peakBytes - baseline.peakBytes;
        const double bound = kAllowance + fileBytes + kSlack;
        const bool within = above <= bound;
        memoryMet = memoryMet && within;
        if (c.hostilePng) {
            refusalMet = refusalMet && !load.ok && load.ms < kRefusalGoalMs;
            slowestRefusal = std::max(slowestRefusal, load.ms);
        }
        std::printf("%-42s %9.2f %11.1f %11.1f %9.1f  %s%s\n", c.name, fileBytes / kMiB, above / kMiB, bound / kMiB,
                    load.ms, load.ok ? "opened" : load.message.c_str(), within ? "" : "  [OVER]");
    }
    std::printf("\nGoal: no load's peak exceeds 1 GiB + its file + 64 MiB above the baseline child: %s\n",
                memoryMet ? "met" : "NOT met");
    std::printf("Goal: each hostile PNG refused in under %.0f ms (slowest %.1f ms): %s\n", kRefusalGoalMs,
                slowestRefusal, refusalMet ? "met" : "NOT met");
    std::filesystem::remove_all(dir);
    return 0;
}
