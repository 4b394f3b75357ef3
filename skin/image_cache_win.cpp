/*
 * Shares decoded images by a 32-bit hash of their bytes and keeps a use count on each. Acquiring
 * by data decodes on a miss, while acquiring by key only finds. A release that brings the count to
 * 0 erases the entry. Its member destructors then free the image, the stream and the block.
 */
#include "skin/image_cache_win.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "skin/skin_material_win.h"

namespace uikit {
namespace {

std::vector<std::unique_ptr<CachedImage>>& Cache() {
  static auto* cache = new std::vector<std::unique_ptr<CachedImage>>();  // outlives static destructors
  return *cache;
}

CachedImage* Find(uint32_t key) {
  for (auto& entry : Cache()) {
    if (entry->key == key) return entry.get();
  }
  return nullptr;
}

// The bytes are copied into movable global memory because CreateStreamOnHGlobal needs an HGLOBAL.
// A movable block must be locked to get a pointer and is unlocked before streaming. On any failure
// the partly filled entry frees whatever it already got.
std::unique_ptr<CachedImage> Decode(uint32_t key, Bytes data) {
  auto entry = std::make_unique<CachedImage>();
  entry->key = key;
  entry->block.reset(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data.size()));
  if (!entry->block) return nullptr;
  void* p = GlobalLock(static_cast<HGLOBAL>(entry->block.get()));
  if (!p) return nullptr;
  std::memcpy(p, data.data(), data.size());
  GlobalUnlock(static_cast<HGLOBAL>(entry->block.get()));
  IStream* stream = nullptr;
  // The stream does not own the block: the entry frees it after the stream.
  if (FAILED(CreateStreamOnHGlobal(static_cast<HGLOBAL>(entry->block.get()), FALSE, &stream))) {
    return nullptr;
  }
  entry->stream.reset(stream);
  Gdiplus::GpImage* image = nullptr;
  if (gdip::GdipLoadImageFromStream(stream, &image) != Gdiplus::Ok || !image) return nullptr;
  entry->image.reset(image);
  UINT w = 0, h = 0;
  // If a size query fails, that dimension stays 0.
  gdip::GdipGetImageWidth(image, &w);
  gdip::GdipGetImageHeight(image, &h);
  entry->width = w;
  entry->height = h;
  return entry;
}

}  // namespace

CachedImage* AcquireImageByData(Bytes data) {
  const uint32_t key = ImageHash(data);
  // The hash is taken before the emptiness test, and a key of 0 is never cached.
  if (key == 0 || data.empty()) return nullptr;
  if (CachedImage* found = Find(key)) {
    ++found->useCount;
    return found;
  }
  std::unique_ptr<CachedImage> entry = Decode(key, data);
  if (!entry) return nullptr;
  entry->useCount = 1;
  Cache().push_back(std::move(entry));
  return Cache().back().get();
}

CachedImage* AcquireImageByKey(uint32_t key) {
  // Key 0 is never looked up.
  CachedImage* found = key != 0 ? Find(key) : nullptr;
  if (found) ++found->useCount;
  return found;
}

void AddImageUser(CachedImage* image) {
  if (image) ++image->useCount;
}

void ReleaseImage(CachedImage* image) {
  if (!image || --image->useCount > 0) return;
  auto& cache = Cache();
  auto it = std::find_if(cache.begin(), cache.end(), [&](auto& e) { return e.get() == image; });
  // A pointer not found in the cache is left alone.
  if (it == cache.end()) return;
  // Members go in reverse order: image, then stream, then block.
  cache.erase(it);
}

size_t ImageCacheSize() { return Cache().size(); }

// An unknown key reads as 0 users.
int ImageCacheUseCount(uint32_t key) {
  const CachedImage* found = Find(key);
  return found ? found->useCount : 0;
}

}  // namespace uikit
