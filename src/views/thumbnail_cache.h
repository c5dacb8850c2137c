#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/image.h>

// The frame scaled to fit a square of side max(thumbSize - 10, 8): small
// frames grow by a whole factor with hard pixels, large ones shrink smoothly.
// Invalid for an invalid frame.
wxImage ScaleThumbnail(const wxImage& frame, int thumbSize);
// Every pixel repeated factor times in both directions, alpha included.
wxImage EnlargeByWholeFactor(const wxImage& frame, int factor);

// Thumbnails keyed by the frame's pixel data and the thumbnail size, least
// recently used dropped first once the byte budget is spent. Frames share
// pixel data by reference and edits build new images, so the same data means
// the same picture; each entry holds a reference to its frame so the key
// cannot be reused by another image while the entry lives.
class ThumbnailCache {
public:
    explicit ThumbnailCache(size_t byteBudget = size_t(64) << 20);

    // The thumbnail of frame, built (and counted in builds) when missing.
    // slot is remembered and handed to onEvict when the entry is dropped.
    wxBitmap Get(const wxImage& frame, int thumbSize, int slot);
    // Drops every entry whose frame is not among frames.
    void KeepOnly(const std::vector<wxImage>& frames);
    void Clear();

    size_t Entries() const { return lru_.size(); }
    size_t Bytes() const { return bytes_; }
    size_t builds = 0;
    std::function<void(int slot, const wxBitmap& bitmap)> onEvict;

private:
    struct Key {
        const void* data;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<const void*>()(k.data) ^ size_t(k.size) * 0x9e3779b97f4a7c15ull; }
    };
    struct Entry {
        Key key;
        wxImage frame;
        wxBitmap bitmap;
        size_t bytes;
        int slot;
    };
    void Drop(std::list<Entry>::iterator it);

    size_t budget_;
    size_t bytes_ = 0;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};
