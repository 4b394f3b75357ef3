/*
 * Turns a written value into a PackedValue whose fields depend on the value type code; the result
 * starts with an empty text, no bytes and length 0, so each case fills only its own fields.
 */
#include "runtime/value_packing.h"

namespace rt {

std::optional<PackedValue> PackValue(int16_t valueType, const WrittenValue& value) {
  PackedValue out{valueType, 0, "", nullptr, 0};
  switch (valueType) {
    case kValInteger:
    case kValColour:
    case kValColour2:
      out.integer = value.integer;
      return out;
    case kValBool:
      out.integer = value.integer != 0 ? 1 : 0;
      return out;
    case kValCount:
      // E.g. a count of -5 packs as 0.
      out.integer = value.integer < 0 ? 0 : value.integer;
      return out;
    case kValText:
    case kValText2:
      if (value.address != nullptr) out.text = static_cast<const char*>(value.address);
      return out;
    case kValPicture:
    case kValMusic:
    case kValMousePointer:
    case kValIcon:
    case kValBytes:
      // A length without data would send the type reading from nowhere.
      if (value.address != nullptr) {
        out.bytes = static_cast<const uint8_t*>(value.address);
        out.length = value.length;
      }
      return out;
    default:
      // Unknown codes give no value at all, unlike a packed zero.
      return std::nullopt;
  }
}

}  // namespace rt
