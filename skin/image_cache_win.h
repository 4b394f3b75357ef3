#pragma once
// The process-wide cache of decoded skin images, keyed by image hash. GUI
// thread only: it is not locked.
#include <cstdint>

#include "skin/skin_container.h"
#include "skin/skin_material_handles_win.h"

namespace uikit {

struct CachedImage {
  uint32_t key = 0;
  gp::Global block;     // the bytes the image was decoded from
  gp::Stream stream;    // over `block`; GDI+ may read it for the image's whole life
  gp::Image image;
  int useCount = 0;
  uint32_t width = 0, height = 0;
};

// Kind 0: the key is the data's hash; a cached image of that key is shared
// (the bytes are not compared), else the data are decoded. Null when the key is
// 0 or the data do not decode.
CachedImage* AcquireImageByData(Bytes data);
// Kind -1: an already cached image by key. Null when none has it.
CachedImage* AcquireImageByKey(uint32_t key);
// One more user of an image already held.
void AddImageUser(CachedImage* image);
// One user fewer; at 0 the image, its stream and its block are freed.
void ReleaseImage(CachedImage* image);

}  // namespace uikit
