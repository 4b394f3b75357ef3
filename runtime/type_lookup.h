#pragma once
// Finding a unit's data type record from its type number: the high 16 bits are the
// 1-based position of the support library in the data block's list, the low 16 bits the
// 1-based position of the type in that library's table. Pure.
#include <cstdint>

#include "runtime/data_block.h"

namespace rt {

struct TypeLookup {
  const LibraryRecord* library = nullptr;
  const DataTypeRecord* type = nullptr;  // null when the number finds nothing
  explicit operator bool() const { return type != nullptr; }
};

// Numbers with either of the two top bits set are the run time's own value types
// (0x80000301 integer, 0x80000004 text) and find nothing; so do 0, a half of 0, a
// library that is missing or null, and a type position beyond the library's count.
TypeLookup FindDataType(const DataBlockHeader& block, uint32_t typeNumber);

// The same over a bare library list, for code that keeps its own copy of the list.
TypeLookup FindDataType(const LibraryRecord* const* libraries, uint32_t libraryCount,
                        uint32_t typeNumber);

}  // namespace rt
