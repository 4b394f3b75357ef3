/*
 * Splits a type number into two 1-based halves and checks each against the library list and then
 * against that library's type table, giving the library and type record or an empty lookup.
 */
#include "runtime/type_lookup.h"

namespace rt {

TypeLookup FindDataType(const LibraryRecord* const* libraries, uint32_t libraryCount,
                        uint32_t typeNumber) {
  // Either top bit set, as in 0x80000004, marks a run-time value type that never names a library.
  if (typeNumber == 0 || (typeNumber & 0xC0000000u) != 0) return {};
  const uint32_t libraryHalf = typeNumber >> 16;
  const uint32_t typeHalf = typeNumber & 0xFFFFu;
  // Both halves count from 1; a half of 0 wraps to a huge index and fails the bound.
  const uint32_t libraryIndex = libraryHalf - 1;
  const uint32_t typeIndex = typeHalf - 1;
  // E.g. 0x00020003 gives library index 1 and type index 2.
  if (libraries == nullptr || libraryHalf == 0 || libraryIndex >= libraryCount) return {};
  const LibraryRecord* library = libraries[libraryIndex];
  if (library == nullptr || typeHalf == 0 || typeIndex >= library->dataTypeCount ||
      library->dataTypes == nullptr)
    return {};
  return {library, &library->dataTypes[typeIndex]};
}

TypeLookup FindDataType(const DataBlockHeader& block, uint32_t typeNumber) {
  return FindDataType(block.libraries, block.libraryCount, typeNumber);
}

}  // namespace rt
