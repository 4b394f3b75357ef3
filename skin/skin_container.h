#pragma once
// Reading the kit's skin and font containers: byte formats and the arithmetic of
// drawing a state, without decoding or drawing anything. No windows.h here: this
// is built for the host too (unit tests, fuzzing).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace uikit {

using Bytes = std::span<const uint8_t>;

// FF D8 FF E0 00 10 "UIKIT-": looks like the start of a JPEG file on purpose.
inline constexpr std::array<uint8_t, 12> kContainerSignature = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'U', 'I', 'K', 'I', 'T', '-'};

struct Insets {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

struct IntRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const IntRect&) const = default;
};

// Image hash: h = h * 31 + b over the bytes, from 0, modulo 2^32.
uint32_t ImageHash(Bytes bytes);

// A length-prefixed list: a 32-bit total, then items of a 32-bit length and that
// many bytes. Never reads outside `list`; a length word past the end reads as 0.
std::vector<Bytes> ReadLengthPrefixedList(Bytes list);

// The containers held back to back in one value, each with its signature.
std::vector<Bytes> SplitContainers(Bytes value);

// One state of a skin as its entry describes it (the image not yet decoded).
struct StateEntry {
  int32_t kind = 0;          // 0 image, -1 cached-image reference, -2 file, 2 square, >= 3 rounded
  IntRect source;            // all 0: the whole image
  Insets grid;               // nine-grid margins; all 0: plain stretch
  Insets content;            // content insets, handed to the control
  int32_t fillMode = 0;
  int32_t fillStyle = 0;
  uint32_t colourA = 0;
  uint32_t colourB = 0;
  int32_t fillInset = 0;
  uint32_t line1 = 0, line2 = 0, line3 = 0;
  bool hasSource = false;    // x + y + width + height != 0
  bool hasGrid = false;      // left + top + right + bottom != 0
  int trailerSize = 0;       // 0 (none), 80 or 84: the size of the metrics block
  Bytes image;               // image data (kinds 0 and below); a view into the entry
};

// Parses one state entry. An entry shorter than the trailer, or without a tag,
// is all image data with kind 0.
StateEntry ParseStateEntry(Bytes entry);

// The reading of a whole skin container value.
struct SkinContainer {
  int result = 1;                    // Load's result: 0 when taken as one raw image
  std::vector<StateEntry> states;    // views into the value
  std::vector<int32_t> integers;     // the integer list
};
SkinContainer ParseSkinContainer(Bytes value);

// State number (1-based) that DrawState(b, c) draws, or 0 for none.
int ChooseState(int32_t b, int32_t c, bool disabled, int stateCount);

// Nine-grid scaling of a sw x sh source into a W x H target with margins.
enum class GridMode { kUnscaled, kStretch, kNineParts };
struct GridPart {
  IntRect dst;  // relative to the target's origin
  IntRect src;  // relative to the source's origin
};
struct GridPlan {
  GridMode mode = GridMode::kStretch;
  std::vector<GridPart> parts;  // the nine parts for kNineParts, else one part
};
GridPlan PlanNineGrid(int32_t sw, int32_t sh, int32_t width, int32_t height, Insets margins);

// The four arc rectangles of a rounded figure rounded(x, y, w, h, r), in the
// order top-left (from 180 deg), top-right (270), bottom-right (0), bottom-left (90).
std::array<IntRect, 4> RoundedArcs(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r);

// Figure rectangles by ring: ring 0 the outer line, 1 and 2 one and two pixels in.
IntRect RoundedRing(int32_t x, int32_t y, int32_t width, int32_t height, int ring);
// The rounded fill's ring for a fill inset, or -1 when there is no fill figure.
int RoundedFillRing(int32_t fillInset);
// The gradient rectangle of a rounded figure for a fill inset.
IntRect RoundedGradientRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fillInset);
// The fill rectangle of a square figure for a fill inset.
IntRect SquareFillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fillInset);

// COLORREF 0x00BBGGRR with alpha a -> ARGB 0xaaRRGGBB.
uint32_t ColorRefToArgb(uint32_t colorref, uint32_t alpha);

// A font container read into its values.
struct FontSpec {
  int builtin = 0;           // 1..3: one of the built-in fonts (empty value or the value 1, 2, 3)
  bool faceIsAnsi = false;   // face bytes still to be converted from the ANSI code page
  std::string faceAnsi;      // the face bytes when faceIsAnsi
  std::u16string face;       // the face in UTF-16 otherwise ("宋体" for an empty face)
  int32_t size = 12;
  int32_t style = 0;
  int32_t textAlpha = 254;
  int32_t effectMode = 0;
  int32_t effectParams = 0;
  uint32_t effectColour = 0;
  int32_t effectAlpha = 0;
  int valueCount = 0;        // values present in the container (7 in a full one)
};
FontSpec ParseFontContainer(Bytes value);

// Decodes "&#UnicodeEX;&#23435;&#20307;" into UTF-16; false when `text` is not in that form.
bool DecodeUnicodeEx(Bytes text, std::u16string& out);

}  // namespace uikit
