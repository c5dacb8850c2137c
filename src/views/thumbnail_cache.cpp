/*
 * Scales frames to thumbnails and keeps them in a list ordered by last use, with a hash index
 * pointing into it. Get answers from the index, or builds and stores an entry and then evicts from
 * the tail while over budget. Removals go through Drop, which keeps list, index and byte count in
 * step. Nothing is locked, so calls must not overlap between threads.
 */
#include "views/thumbnail_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

wxImage EnlargeByWholeFactor(const wxImage& frame, int factor)
{
    if (!frame.IsOk() || factor < 1)
        return wxImage();
    const int w = frame.GetWidth(), h = frame.GetHeight();
    const size_t ow = size_t(w) * size_t(factor);
    wxImage out(int(ow), h * factor, false);
    const unsigned char* src = frame.GetData();
    unsigned char* dst = out.GetData();
    for (int y = 0; y < h; ++y) {
        // Each source row is widened once, then copied factor - 1 times. At width 2 and factor 3,
        // source row 1 starts at byte 1 * 3 * 6 * 3 = 54.
        unsigned char* row = dst + size_t(y) * factor * ow * 3;
        unsigned char* o = row;
        for (int x = 0; x < w; ++x, src += 3)
            for (int k = 0; k < factor; ++k, o += 3) {
                o[0] = src[0];
                o[1] = src[1];
                o[2] = src[2];
            }
        for (int k = 1; k < factor; ++k)
            std::memcpy(row + size_t(k) * ow * 3, row, ow * 3);
    }
    if (frame.HasAlpha()) {
        out.SetAlpha();
        const unsigned char* a = frame.GetAlpha();
        unsigned char* oa = out.GetAlpha();
        for (int y = 0; y < h; ++y) {
            unsigned char* row = oa + size_t(y) * factor * ow;
            unsigned char* o = row;
            for (int x = 0; x < w; ++x, ++a, o += factor)
                std::memset(o, *a, size_t(factor));
            for (int k = 1; k < factor; ++k)
                std::memcpy(row + size_t(k) * ow, row, ow);
        }
    }
    if (frame.HasMask())
        out.SetMaskColour(frame.GetMaskRed(), frame.GetMaskGreen(), frame.GetMaskBlue());
    return out;
}

wxImage ScaleThumbnail(const wxImage& frame, int thumbSize)
{
    if (!frame.IsOk())
        return wxImage();
    const int w = frame.GetWidth(), h = frame.GetHeight();
    const double avail = std::max(thumbSize - 10, 8);
    // The tighter side decides. With 100 available, 30 x 20 gives 3.33 and grows 3 times to 90 x
    // 60; 200 x 50 gives 0.5 and shrinks to 100 x 25.
    const double scale = std::min(avail / h, avail / w);
    if (scale >= 1.0) {
        const int factor = std::max(1, int(std::floor(scale)));
        // Not wxImage's nearest mode: its fixed-point steps make the blocks
        // uneven (a 2-pixel row enlarged 43 times splits 44 + 42).
        return factor == 1 ? frame : EnlargeByWholeFactor(frame, factor);
    }
    // Very flat frames keep at least one pixel: 1000 x 2 at scale 0.1 would round to height 0.
    const int nw = std::max(1, int(std::lround(w * scale)));
    const int nh = std::max(1, int(std::lround(h * scale)));
    return frame.Scale(nw, nh, wxIMAGE_QUALITY_HIGH);
}

ThumbnailCache::ThumbnailCache(size_t byteBudget) : budget_(byteBudget) {}

wxBitmap ThumbnailCache::Get(const wxImage& frame, int thumbSize, int slot)
{
    if (!frame.IsOk())
        return wxBitmap();
    const Key key{frame.GetRefData(), thumbSize};
    if (auto found = index_.find(key); found != index_.end()) {
        // splice moves the node without invalidating the iterator held in index_.
        lru_.splice(lru_.begin(), lru_, found->second);
        found->second->slot = slot;
        return found->second->bitmap;
    }
    const wxImage scaled = ScaleThumbnail(frame, thumbSize);
    wxBitmap bitmap(scaled, -1, 1.0);
    ++builds;
    if (!bitmap.IsOk())
        return bitmap;
    const size_t bytes = size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight()) * 4 + sizeof(Entry);
    lru_.push_front(Entry{key, frame, bitmap, bytes, slot});
    index_.emplace(key, lru_.begin());
    bytes_ += bytes;
    // The newest entry always stays, even when it alone is over budget.
    while (bytes_ > budget_ && lru_.size() > 1)
        Drop(std::prev(lru_.end()));
    return bitmap;
}

void ThumbnailCache::Drop(std::list<Entry>::iterator it)
{
    // Copied first because erasing destroys the entry; the callback runs last, when the cache is
    // consistent again.
    const int slot = it->slot;
    const wxBitmap bitmap = it->bitmap;
    bytes_ -= it->bytes;
    index_.erase(it->key);
    lru_.erase(it);
    if (onEvict)
        onEvict(slot, bitmap);
}

void ThumbnailCache::KeepOnly(const std::vector<wxImage>& frames)
{
    if (lru_.empty())
        return;
    std::unordered_set<const void*> live;
    live.reserve(frames.size());
    for (const wxImage& f : frames)
        live.insert(f.GetRefData());
    for (auto it = lru_.begin(); it != lru_.end();) {
        // Taken before Drop invalidates it, so onEvict must not remove other entries during this
        // loop.
        auto next = std::next(it);
        if (!live.count(it->key.data))
            Drop(it);
        it = next;
    }
}

void ThumbnailCache::Clear()
{
    while (!lru_.empty())
        Drop(std::prev(lru_.end()));
}
