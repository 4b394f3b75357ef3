#pragma once
// Readers of the kit controls' own property data: the type-specific tail of a unit
// record. Pure code: a byte span in, plain values out, no read outside the span.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace uikit {

// A 12-byte header leads the data when its first word lies in [65336, 70000).
constexpr uint32_t kOwnDataVersionMin = 65336;
constexpr uint32_t kOwnDataVersionEnd = 70000;

// One field value of any of the four kinds: integers (i32, and i16 as its low half)
// live in `integer`; texts and byte blocks in `bytes` (a text without its NUL).
struct FieldValue {
  int32_t integer = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const FieldValue&) const = default;
};

// ---- Window-skin control ("WindowEx") ---------------------------------------------

constexpr int kWindowExFieldCount = 35;
enum class FieldKind : uint8_t { kI32, kI16, kText, kBytes };
FieldKind WindowExFieldKind(int field);

// Field numbers the kit acts on.
enum WindowExField : int {
  kWxBorderType = 0,
  kWxColour1 = 1,
  kWxColour2 = 2,
  kWxFrameSkin = 3,
  kWxBodyPicture = 4,
  kWxBodyDrawMode = 5,
  kWxCaptionButtons = 6,
  kWxButtonFlag1 = 7,
  kWxButtonFlag2 = 8,
  kWxButtonFlag3 = 9,
  kWxEdgeResize = 10,
  kWxMouseMode = 11,
  kWxTitleRule = 12,
  kWxMaximiseArea = 13,
  kWxLayered = 14,
  kWxConstantAlpha = 15,
  kWxTitleFont = 16,
  kWxTitleColour = 17,
  kWxSkinVisible = 18,
  kWxSkinOpacity = 19,
  kWxMinTrackWidth = 20,
  kWxMinTrackHeight = 21,
  kWxMaxTrackWidth = 22,
  kWxMaxTrackHeight = 23,
  kWxLogo = 24,
  kWxTitleText = 25,
  kWxCursors = 26,
  kWxDisabled = 27,
  kWxFadeInterval = 28,
  kWxSkinList1 = 29,
  kWxSkinList2 = 30,
  kWxFrameSkinIndex = 31,
  kWxBodyPictureIndex = 32,
  kWxCaptionSetting = 33,
  kWxSubComponent = 34,
};

// The kit's own title text, shown when a form gives none (GBK bytes of "窗口EX").
extern const std::string kKitTitleText;

struct WindowExData {
  uint32_t version = 0;     // 0 when the data has no header
  uint32_t tabPage = 0;     // owning tab page, from the header
  bool hasHeader = false;
  std::array<FieldValue, kWindowExFieldCount> fields;
  size_t bytesRead = 0;     // offset just after the last field read
  int fieldsRead = 0;       // fields taken from the data (groups skipped by version not counted)

  int32_t Int(int field) const { return fields[field].integer; }
  std::span<const uint8_t> Bytes(int field) const { return fields[field].bytes; }
};

// Every field at the kit's default (what empty own data gives).
WindowExData WindowExKitDefaults();
// Algorithm: header rule, four version groups, stop at the first field that does not
// fit; empty data gives the kit defaults. Field 28 at 1 or 2 becomes 15.
WindowExData ReadWindowExOwnData(std::span<const uint8_t> data);

// ---- Picture control ("PictureEx") ------------------------------------------------

struct PictureExData {
  uint32_t version = 0;
  uint32_t tabPage = 0;
  bool hasHeader = false;
  int32_t drawMode = 0;
  int32_t frameCount = 0;
  int32_t currentFrame = 0;
  int32_t animate = 0;
  std::vector<uint8_t> image;
  std::vector<uint8_t> skin;
  int32_t pictureVisible = 0;
  int32_t opacity = 0;
  int32_t cornerRadius = 0;
  std::vector<uint8_t> cursorMaterial;
  int32_t pictureDisabled = 0;
  int32_t skinSource = 0;
  size_t bytesRead = 0;
  int fieldsRead = 0;       // complete fields taken, 0..12
  bool operator==(const PictureExData&) const = default;
};

// Reads the twelve fields; fields after the one where reading stopped stay 0 / empty.
PictureExData ReadPictureExOwnData(std::span<const uint8_t> data);

}  // namespace uikit
