#pragma once
// Packing a value written to a property by the property's value type code. Pure.
#include <cstdint>
#include <optional>

#include "runtime/abi.h"

namespace rt {

// A written value as the caller has it: the integer for integer, truth and colour
// codes; the text's address for text codes; the data's address and length for byte
// data codes.
struct WrittenValue {
  int32_t integer = 0;
  const void* address = nullptr;
  uint32_t length = 0;
};

// 1001, 1014, 1017 pass the integer unchanged; 1003 turns any non-zero value into 1;
// 1006 turns a negative value into 0; 1005 and 1016 give the text, the empty text when
// it is missing; 1009, 1010, 1011, 1012 and 1024 give the byte data (no data: length 0).
// The result's text is never null. An unknown code packs nothing.
std::optional<PackedValue> PackValue(int16_t valueType, const WrittenValue& value);

}  // namespace rt
