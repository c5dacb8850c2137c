#include "document/jpeg_scan_walk.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Data = JpegScanWalk::Data;

// A Huffman table in the canonical form: the largest code of each length and
// where that length's values start, and for codes of up to kFastBits bits
// their length and value by the bits that start them.
constexpr int kFastBits = 9;

struct HuffTable {
    bool defined = false;
    std::array<int32_t, 17> maxCode{};
    std::array<int32_t, 17> valueOffset{};
    std::array<uint8_t, 256> values{};
    std::array<uint16_t, 1 << kFastBits> fast{};  // length << 8 | value; 0 for longer codes
};

// False for a table the decoder refuses outright.
bool BuildTable(HuffTable& table, const uint8_t* counts, const uint8_t* values, bool dc)
{
    table = HuffTable();
    int32_t code = 0, k = 0;
    for (int length = 1; length <= 16; ++length) {
        const int32_t n = counts[length - 1];
        // Checked before the codes are laid out: more codes than the length
        // has room for would run past the lookup table.
        if (code + n > (int32_t(1) << length))
            return false;
        table.valueOffset[length] = k - code;
        for (int32_t i = 0; i < n && length <= kFastBits; ++i) {
            const int32_t first = (code + i) << (kFastBits - length);
            for (int32_t f = 0; f < int32_t(1) << (kFastBits - length); ++f)
                table.fast[size_t(first + f)] = uint16_t(length << 8 | values[k + i]);
        }
        code += n;
        k += n;
        table.maxCode[length] = n ? code - 1 : -1;
        code <<= 1;
    }
    for (int32_t i = 0; i < k; ++i) {
        if (dc && values[i] > 15)
            return false;
        table.values[size_t(i)] = values[i];
    }
    table.defined = true;
    return true;
}

// Markers without a length: start of image, TEM and the restarts.
bool StandsAlone(uint8_t marker)
{
    return marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Start-of-frame markers of every coding (C4, C8 and CC are tables and JPG).
bool StartsFrame(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Where the next marker starts, as the decoder looks for one: bytes before it
// are passed over, as are 0xFF fill bytes and stuffed FF 00 pairs. Size when
// the file ends first.
size_t NextMarker(const ImageBytes& b, size_t at)
{
    for (;;) {
        while (at < b.size && b.data[at] != 0xFF)
            ++at;
        size_t p = at + 1;
        while (p < b.size && b.data[p] == 0xFF)
            ++p;
        if (p >= b.size)
            return b.size;
        if (b.data[p] != 0)
            return p - 1;
        at = p + 1;
    }
}

// Entropy-coded bits up to the marker that ends them. Past it the decoder
// reads zeros; a bit needed there marks the data as short.
struct BitReader {
    const ImageBytes& b;
    size_t at;
    uint64_t bits = 0;
    int count = 0;        // bits of `bits` not yet taken, the lowest ones
    bool ended = false;   // the data stopped at a marker or the end of the file
    bool wanted = false;  // a bit was needed after that

    uint32_t Peek(int n)
    {
        if (count < n)
            Fill();
        const uint32_t mask = (uint32_t(1) << n) - 1;
        return uint32_t(count >= n ? bits >> (count - n) : bits << (n - count)) & mask;
    }

    void Skip(int n)
    {
        if (count < n)
            Fill();
        if (n > count) {
            wanted = true;
            count = 0;
        } else {
            count -= n;
        }
    }

    uint32_t Read(int n)
    {
        const uint32_t value = Peek(n);
        Skip(n);
        return value;
    }

    // -1 for a code no table entry has (the data is damaged).
    int Decode(const HuffTable& table)
    {
        const uint16_t fast = table.fast[Peek(kFastBits)];
        if (fast) {
            Skip(fast >> 8);
            return fast & 0xFF;
        }
        const uint32_t code = Peek(16);
        for (int length = kFastBits + 1; length <= 16; ++length) {
            const int32_t prefix = int32_t(code >> (16 - length));
            if (prefix <= table.maxCode[length]) {
                const int32_t index = prefix + table.valueOffset[length];
                if (index < 0 || index >= int32_t(table.values.size()))
                    return -1;
                Skip(length);
                return table.values[size_t(index)];
            }
        }
        return -1;
    }

    // At a restart: what is left of this interval's data is padding, and a
    // restart marker must come next.
    bool Restart()
    {
        count = 0;
        const size_t marker = NextMarker(b, at);
        if (marker >= b.size || b.data[marker + 1] < 0xD0 || b.data[marker + 1] > 0xD7)
            return false;
        at = marker + 2;
        ended = false;
        return true;
    }

private:
    void Fill()
    {
        while (count <= 56 && !ended) {
            if (at >= b.size) {
                ended = true;
                return;
            }
            const uint8_t c = b.data[at];
            if (c == 0xFF) {
                size_t p = at + 1;
                while (p < b.size && b.data[p] == 0xFF)
                    ++p;
                if (p >= b.size || b.data[p] != 0) {
                    ended = true;
                    return;
                }
                at = p + 1;
            } else {
                ++at;
            }
            bits = bits << 8 | c;
            count += 8;
        }
    }
};

struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    uint64_t blocksWide = 0;
    uint64_t blocksHigh = 0;
    bool sent = false;
    std::array<int8_t, 64> precision;   // a progressive image's last Al per coefficient, -1 before any
    std::vector<uint64_t> nonzero;      // per block, its AC coefficients already nonzero (progressive)
};

struct Frame {
    bool seen = false;
    bool progressive = false;
    uint64_t width = 0;
    uint64_t height = 0;
    int hMax = 1;
    int vMax = 1;
    std::vector<Component> components;
};

struct ScanComponent {
    Component* component;
    const HuffTable* dc;
    const HuffTable* ac;
};

uint64_t CeilDiv(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

// One block of a scan: false when its data ran short or is damaged.
struct BlockWalker {
    BitReader& bits;
    int ss, se;
    uint32_t eobRun = 0;

    bool Sequential(const ScanComponent& c) { return DcFirst(c) && AcCodes(c, 1, 63, nullptr); }

    bool DcFirst(const ScanComponent& c)
    {
        const int s = bits.Decode(*c.dc);
        if (s < 0)
            return false;
        bits.Skip(s);
        return !bits.wanted;
    }

    bool DcRefine()
    {
        bits.Skip(1);
        return !bits.wanted;
    }

    static void Mark(uint64_t& nonzero, int k) { nonzero |= uint64_t(1) << std::min(k, 63); }

    bool AcFirst(const ScanComponent& c, uint64_t& nonzero)
    {
        if (eobRun > 0) {
            --eobRun;
            return true;
        }
        return AcCodes(c, ss, se, &nonzero);
    }

    // A block's AC codes from coefficient `from` to `to`. In a progressive
    // scan (`nonzero` given) an end code may also end the next blocks.
    bool AcCodes(const ScanComponent& c, int from, int to, uint64_t* nonzero)
    {
        for (int k = from; k <= to; ++k) {
            const int rs = bits.Decode(*c.ac);
            if (rs < 0)
                return false;
            const int r = rs >> 4, s = rs & 15;
            if (s) {
                k += r;
                bits.Skip(s);
                if (nonzero)
                    Mark(*nonzero, k);
            } else if (r == 15) {
                k += 15;
            } else {
                if (nonzero)
                    eobRun = (uint32_t(1) << r) + bits.Read(r) - 1;
                break;
            }
        }
        return !bits.wanted;
    }

    bool AcRefine(const ScanComponent& c, uint64_t& nonzero)
    {
        auto isNonzero = [&](int k) { return (nonzero >> std::min(k, 63) & 1) != 0; };
        int k = ss;
        if (eobRun == 0) {
            for (; k <= se; ++k) {
                const int rs = bits.Decode(*c.ac);
                if (rs < 0)
                    return false;
                int r = rs >> 4;
                const int s = rs & 15;
                if (s) {
                    bits.Skip(1);
                } else if (r != 15) {
                    eobRun = (uint32_t(1) << r) + bits.Read(r);
                    break;
                }
                do {
                    if (isNonzero(k))
                        bits.Skip(1);
                    else if (--r < 0)
                        break;
                    ++k;
                } while (k <= se);
                if (s)
                    Mark(nonzero, k);
            }
        }
        if (eobRun > 0) {
            for (; k <= se; ++k)
                if (isNonzero(k))
                    bits.Skip(1);
            --eobRun;
        }
        return !bits.wanted;
    }
};

// Walks one scan's blocks; `at` moves to where the decoder looks for the
// next marker.
Data WalkScan(const ImageBytes& b, size_t& at, Frame& frame, const std::vector<ScanComponent>& scan, int ss, int se,
              int ah, uint32_t restartInterval)
{
    BitReader bits{b, at};
    BlockWalker walker{bits, ss, se};
    const bool single = scan.size() == 1;
    const uint64_t mcus = single ? scan[0].component->blocksWide * scan[0].component->blocksHigh
                                 : CeilDiv(frame.width, 8 * uint64_t(frame.hMax)) *
                                       CeilDiv(frame.height, 8 * uint64_t(frame.vMax));
    const bool acScan = frame.progressive && ss > 0;
    if (acScan && scan[0].component->nonzero.empty())
        scan[0].component->nonzero.assign(size_t(mcus), 0);
    for (uint64_t mcu = 0; mcu < mcus; ++mcu) {
        if (restartInterval && mcu > 0 && mcu % restartInterval == 0) {
            if (!bits.Restart())
                return Data::Cut;
            walker.eobRun = 0;
        }
        for (const ScanComponent& c : scan) {
            const int blocks = single ? 1 : c.component->h * c.component->v;
            for (int i = 0; i < blocks; ++i) {
                bool ok;
                if (!frame.progressive)
                    ok = walker.Sequential(c);
                else if (ss == 0)
                    ok = ah == 0 ? walker.DcFirst(c) : walker.DcRefine();
                else if (ah == 0)
                    ok = walker.AcFirst(c, c.component->nonzero[size_t(mcu)]);
                else
                    ok = walker.AcRefine(c, c.component->nonzero[size_t(mcu)]);
                if (!ok)
                    return Data::Cut;
            }
        }
    }
    at = bits.at;
    return Data::Whole;
}

bool ReadFrame(const ImageBytes& b, size_t seg, size_t length, bool progressive, Frame& frame)
{
    if (length < 8)
        return false;
    const unsigned count = b.data[seg + 5];
    if (length < 8 + 3 * size_t(count) || count == 0 || count > 4)
        return false;
    frame.seen = true;
    frame.progressive = progressive;
    frame.height = b.Be16(seg + 1);
    frame.width = b.Be16(seg + 3);
    frame.components.assign(count, {});
    for (unsigned i = 0; i < count; ++i) {
        Component& c = frame.components[i];
        c.id = b.data[seg + 6 + 3 * i];
        c.h = b.data[seg + 7 + 3 * i] >> 4;
        c.v = b.data[seg + 7 + 3 * i] & 15;
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4)
            return false;
        c.precision.fill(-1);
        frame.hMax = std::max(frame.hMax, c.h);
        frame.vMax = std::max(frame.vMax, c.v);
    }
    for (Component& c : frame.components) {
        c.blocksWide = CeilDiv(CeilDiv(frame.width * uint64_t(c.h), uint64_t(frame.hMax)), 8);
        c.blocksHigh = CeilDiv(CeilDiv(frame.height * uint64_t(c.v), uint64_t(frame.vMax)), 8);
    }
    return frame.width != 0 && frame.height != 0;
}

bool ReadTables(const ImageBytes& b, size_t seg, size_t end, HuffTable (&dc)[4], HuffTable (&ac)[4])
{
    while (seg < end) {
        if (!b.Has(seg, 17))
            return false;
        const unsigned kind = b.data[seg] >> 4, slot = b.data[seg] & 15;
        const uint8_t* counts = b.data + seg + 1;
        size_t total = 0;
        for (int i = 0; i < 16; ++i)
            total += counts[i];
        if (kind > 1 || slot > 3 || total > 256 || seg + 17 + total > end)
            return false;
        if (!BuildTable(kind == 0 ? dc[slot] : ac[slot], counts, b.data + seg + 17, kind == 0))
            return false;
        seg += 17 + total;
    }
    return true;
}

}  // namespace

bool ReadJpegSize(const ImageBytes& b, uint64_t& width, uint64_t& height)
{
    for (size_t at = 2;;) {
        at = NextMarker(b, at);
        if (!b.Has(at, 4))
            return false;
        const uint8_t marker = b.data[at + 1];
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        if (StandsAlone(marker)) {
            at += 2;
            continue;
        }
        if (StartsFrame(marker) && b.Has(at, 9)) {
            height = b.Be16(at + 5);
            width = b.Be16(at + 7);
            return true;
        }
        at += 2 + b.Be16(at + 2);
    }
}

JpegScanWalk WalkJpegScans(const ImageBytes& b, bool throughScans)
{
    JpegScanWalk walk;
    if (!b.Has(0, 2) || b.data[0] != 0xFF || b.data[1] != 0xD8)
        return walk;
    HuffTable dc[4], ac[4];
    Frame frame;
    uint32_t restartInterval = 0;
    bool scanned = false;
    size_t at = 2;
    auto result = [&](Data data) {
        walk.data = data;
        return walk;
    };
    for (;;) {
        const size_t markerAt = NextMarker(b, at);
        if (markerAt >= b.size)
            break;  // no end marker: the decoder makes one up
        const uint8_t marker = b.data[markerAt + 1];
        at = markerAt + 2;
        if (marker == 0xD9)
            break;
        if (StandsAlone(marker))
            continue;
        const size_t length = b.Be16(at);
        if (length < 2 || !b.Has(at, length))
            return result(Data::Cut);
        const size_t seg = at + 2, end = at + length;
        at = end;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (!ReadFrame(b, seg, length, marker == 0xC2, frame))
                return result(Data::Unknown);
            double samples = 0;
            for (const Component& c : frame.components)
                samples += double(c.h * c.v) / (frame.hMax * frame.vMax);
            walk.samplesPerPixel = samples;
            walk.holdsAllCoefficients = frame.progressive;
        } else if (StartsFrame(marker)) {
            return result(Data::Unknown);  // lossless, hierarchical or arithmetic coding
        } else if (marker == 0xC4) {
            if (!ReadTables(b, seg, end, dc, ac))
                return result(Data::Unknown);
        } else if (marker == 0xDD) {
            restartInterval = b.Be16(seg);
        } else if (marker == 0xDA) {
            if (!frame.seen || length < 6)
                return result(Data::Unknown);
            const unsigned count = b.data[seg];
            if (count == 0 || count > 4 || length != 6 + 2 * size_t(count))
                return result(Data::Unknown);
            std::vector<ScanComponent> scan;
            for (unsigned i = 0; i < count; ++i) {
                const int id = b.data[seg + 1 + 2 * i], tables = b.data[seg + 2 + 2 * i];
                auto found = std::find_if(frame.components.begin(), frame.components.end(),
                                          [&](const Component& c) { return c.id == id; });
                if (found == frame.components.end() || (tables >> 4) > 3 || (tables & 15) > 3)
                    return result(Data::Unknown);
                scan.push_back({&*found, &dc[tables >> 4], &ac[tables & 15]});
            }
            const int ss = b.data[seg + 1 + 2 * count], se = b.data[seg + 2 + 2 * count];
            const int ah = b.data[seg + 3 + 2 * count] >> 4, al = b.data[seg + 3 + 2 * count] & 15;
            if (!scanned) {
                walk.holdsAllCoefficients |= count < frame.components.size();
                walk.layoutKnown = true;
                if (!throughScans)
                    return walk;
            }
            scanned = true;
            if (frame.progressive) {
                // Bands the decoder refuses to follow.
                if ((ss == 0 && se != 0) || (ss > 0 && (ss > se || se > 63 || count != 1)) ||
                    (ah != 0 && al != ah - 1) || al > 13)
                    return result(Data::Unknown);
            }
            for (const ScanComponent& c : scan) {
                const bool needsDc = !frame.progressive || (ss == 0 && ah == 0);
                const bool needsAc = !frame.progressive ? true : ss > 0;
                if ((needsDc && !c.dc->defined) || (needsAc && !c.ac->defined))
                    return result(Data::Unknown);  // the decoder would use its standard tables
                c.component->sent = true;
                if (frame.progressive)
                    for (int k = ss; k <= se; ++k)
                        c.component->precision[size_t(k)] = int8_t(al);
            }
            const Data data = WalkScan(b, at, frame, scan, ss, se, ah, restartInterval);
            if (data != Data::Whole)
                return result(data);
        }
    }
    if (!scanned)
        return result(Data::Cut);
    // Every component, and in a progressive image every coefficient band it
    // began, down to its last bit.
    for (const Component& c : frame.components) {
        if (!c.sent)
            return result(Data::Cut);
        if (frame.progressive) {
            if (c.precision[0] != 0)
                return result(Data::Cut);
            for (int k = 1; k < 64; ++k)
                if (c.precision[size_t(k)] > 0)
                    return result(Data::Cut);
        }
    }
    return result(Data::Whole);
}
