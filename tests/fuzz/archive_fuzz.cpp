// The archive reader over arbitrary bytes: it must either refuse them or give a model
// that the writer turns back into a block the reader takes again, identically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "forms/archive.h"
#include "forms/archive_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto archive = forms::ReadArchive({data, size}, 0x401000);
  if (!archive) return 0;
  if (archive->endOffset > size) abort();
  // What the reader copies out of the records never outgrows the bytes it was given.
  size_t copied = 0;
  for (const auto& w : archive->windows)
    for (const auto& u : w.units)
      copied += u.head.name.size() + u.head.comment.size() + u.head.tag.size() +
                u.head.mousePointer.size() + 4 * u.head.children.size() + 8 * u.head.events.size() +
                u.ownData.size() + u.rawBody.size();
  if (copied > size) abort();
  const auto bytes = forms::WriteArchive(*archive);
  const auto again = forms::ReadArchive(bytes, 0x401000);
  if (!again || again->endOffset != bytes.size() || forms::WriteArchive(*again) != bytes) abort();
  for (const auto& w : archive->windows) {
    forms::FindWindowTemplate(*archive, w.number);
    for (size_t i = 0; i < w.units.size(); ++i) {
      forms::FindUnit(w, w.units[i].number);
      forms::FindHandler(w, static_cast<int>(i), 0);
    }
  }
  return 0;
}
