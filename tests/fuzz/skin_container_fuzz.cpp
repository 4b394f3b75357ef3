// The skin container readers over arbitrary bytes: they must stay inside the
// value, and what they hand back must lie inside it too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skin/skin_container.h"

namespace {

void CheckInside(uikit::Bytes part, const uint8_t* data, size_t size) {
  if (part.empty()) return;
  if (part.data() < data || part.data() + part.size() > data + size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uikit::Bytes value(data, size);
  uikit::SkinContainer c = uikit::ParseSkinContainer(value);
  if (c.states.size() > size) std::abort();  // every state needs at least its length word
  for (const uikit::StateEntry& s : c.states) {
    CheckInside(s.image, data, size);
    if (s.kind == 1) std::abort();  // read as 3
    (void)uikit::ChooseState(s.source.x, s.source.y, s.fillMode != 0, int(c.states.size()));
    // A target 64 pixels larger than the margins, held to the 32-bit range: the margins
    // are the fuzzer's and may lie anywhere in it.
    const int32_t w = int32_t(std::min<int64_t>(int64_t(s.grid.left) + 64, INT32_MAX));
    const int32_t h = int32_t(std::min<int64_t>(int64_t(s.grid.top) + 64, INT32_MAX));
    uikit::GridPlan plan = uikit::PlanNineGrid(s.source.width, s.source.height, w, h, s.grid);
    for (const uikit::GridPart& p : plan.parts) {
      if (plan.mode == uikit::GridMode::kNineParts && (p.dst.width <= 0 || p.src.height <= 0)) std::abort();
    }
    (void)uikit::RoundedArcs(0, 0, 63, 63, s.kind);
  }
  for (uikit::Bytes piece : uikit::SplitContainers(value)) CheckInside(piece, data, size);
  for (uikit::Bytes item : uikit::ReadLengthPrefixedList(value)) CheckInside(item, data, size);
  (void)uikit::ImageHash(value);
  return 0;
}
