#include "views/thumbnail_cache.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

wxImage ScaleThumbnail(const wxImage& frame, int thumbSize)
{
    if (!frame.IsOk())
        return wxImage();
    const int w = frame.GetWidth(), h = frame.GetHeight();
    const double avail = std::max(thumbSize - 10, 8);
    const double scale = std::min(avail / h, avail / w);
    if (scale >= 1.0) {
        const int factor = std::max(1, int(std::floor(scale)));
        // Scale(w, h) of the same size still copies; a shared copy is enough.
        return factor == 1 ? frame : frame.Scale(w * factor, h * factor, wxIMAGE_QUALITY_NEAREST);
    }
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
