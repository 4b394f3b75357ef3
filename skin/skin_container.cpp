// Skin and font containers: reading only. Every read goes through Reader, which
// never leaves its span; texts are GBK byte escapes so clang builds this too.
#include "skin/skin_container.h"

#include <algorithm>
#include <cstring>

namespace uikit {
namespace {

// "素材信息文件头" in GBK: the tag of a trailer with an 80-byte metrics block.
constexpr uint8_t kTag80[14] = {0xCB, 0xD8, 0xB2, 0xC4, 0xD0, 0xC5, 0xCF,
                                0xA2, 0xCE, 0xC4, 0xBC, 0xFE, 0xCD, 0xB7};
// "skin素材-2" in GBK: the tag of a trailer with an 84-byte metrics block.
constexpr uint8_t kTag84[10] = {0x73, 0x6B, 0x69, 0x6E, 0xCB, 0xD8, 0xB2, 0xC4, 0x2D, 0x32};
constexpr size_t kTrailerSize = 94;

// Little-endian 32-bit value at `offset`; 0 when it does not lie wholly inside.
uint32_t U32At(Bytes b, size_t offset) {
  if (offset > b.size() || b.size() - offset < 4) return 0;
  return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
         uint32_t(b[offset + 3]) << 24;
}
int32_t I32At(Bytes b, size_t offset) { return static_cast<int32_t>(U32At(b, offset)); }

// The first (up to) four bytes of `b` as a value, missing bytes 0.
uint32_t U32Prefix(Bytes b) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < b.size(); ++i) v |= uint32_t(b[i]) << (8 * i);
  return v;
}

bool StartsWith(Bytes b, const uint8_t* prefix, size_t n) {
  return b.size() >= n && std::memcmp(b.data(), prefix, n) == 0;
}

// Sums wrap at 32 bits, as the flags are defined on 32-bit values.
bool SumNonZero(int32_t a, int32_t b, int32_t c, int32_t d) {
  return uint32_t(a) + uint32_t(b) + uint32_t(c) + uint32_t(d) != 0;
}

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

uint32_t ImageHash(Bytes bytes) {
  uint32_t h = 0;
  for (uint8_t b : bytes) h = h * 31u + b;
  return h;
}

std::vector<Bytes> ReadLengthPrefixedList(Bytes list) {
  std::vector<Bytes> items;
  const size_t avail = list.size() >= 4 ? list.size() - 4 : 0;
  // A total that claims more than the bytes present is read over the bytes
  // present: past the end every length word would read as 0, and a large total
  // would otherwise stand for hundreds of millions of empty items.
  int64_t remaining = std::min<int64_t>(I32At(list, 0), static_cast<int64_t>(avail));
  size_t pos = 4;
  while (remaining >= 1) {
    const int32_t len = I32At(list, pos);
    const int64_t used = 4 + int64_t(std::max(len, 0));
    Bytes item;
    if (len >= 1 && pos + 4 <= list.size()) {
      const size_t start = pos + 4;
      const size_t n = std::min<size_t>(size_t(len), list.size() - start);
      item = list.subspan(start, n);
    }
    items.push_back(item);
    remaining -= used;
    if (used > int64_t(list.size())) break;  // remaining is now below 1
    pos += size_t(used);
  }
  return items;
}

std::vector<Bytes> SplitContainers(Bytes value) {
  std::vector<Bytes> pieces;
  const size_t n = kContainerSignature.size();
  std::vector<size_t> starts;
  for (size_t i = 0; i + n <= value.size();) {
    if (std::memcmp(value.data() + i, kContainerSignature.data(), n) == 0) {
      starts.push_back(i);
      i += n;
    } else {
      ++i;
    }
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : value.size();
    pieces.push_back(value.subspan(starts[k], end - starts[k]));
  }
  return pieces;
}

StateEntry ParseStateEntry(Bytes entry) {
  StateEntry s;
  s.image = entry;
  if (entry.size() < kTrailerSize) return s;
  const Bytes tail = entry.last(kTrailerSize);
  Bytes block;
  if (StartsWith(tail, kTag80, sizeof kTag80)) {
    block = entry.last(80);
  } else if (StartsWith(tail, kTag84, sizeof kTag84)) {
    block = entry.last(84);
  } else {
    return s;
  }
  s.trailerSize = static_cast<int>(block.size());
  auto v = [&](int i) { return I32At(block, size_t(i) * 4); };  // 0-based; past the block: 0
  s.kind = v(0);
  s.source = {v(1), v(2), v(3), v(4)};
  s.grid = {v(5), v(6), v(7), v(8)};
  s.content = {v(9), v(10), v(11), v(12)};
  s.fillMode = v(13);
  s.fillStyle = v(14);
  s.colourA = uint32_t(v(15));
  s.colourB = uint32_t(v(16));
  s.fillInset = v(17);
  s.line1 = uint32_t(v(18));
  s.line2 = uint32_t(v(19));
  s.line3 = uint32_t(v(20));  // only in the 84-byte block
  if (s.kind < 1) {
    s.image = entry.first(entry.size() - kTrailerSize);
  } else {
    s.image = {};
    if (s.kind == 1) s.kind = 3;
  }
  s.hasGrid = SumNonZero(s.grid.left, s.grid.top, s.grid.right, s.grid.bottom);
  s.hasSource = SumNonZero(s.source.x, s.source.y, s.source.width, s.source.height);
  return s;
}

SkinContainer ParseSkinContainer(Bytes value) {
  SkinContainer c;
  if (value.empty()) return c;
  if (!StartsWith(value, kContainerSignature.data(), kContainerSignature.size())) {
    c.result = 0;
    c.states.push_back(ParseStateEntry(value));
    return c;
  }
  const int32_t n = I32At(value, 16);
  Bytes body;
  if (n >= 1 && value.size() > 20) body = value.subspan(20, std::min<size_t>(size_t(n), value.size() - 20));
  const std::vector<Bytes> parts = ReadLengthPrefixedList(body);
  if (parts.size() != 3) return c;
  for (Bytes entry : ReadLengthPrefixedList(parts[0])) {
    c.states.push_back(entry.empty() ? StateEntry{} : ParseStateEntry(entry));
  }
  const Bytes ints = parts[2];
  for (size_t i = 0; i + 4 <= ints.size(); i += 4) c.integers.push_back(I32At(ints, i));
  return c;
}

int ChooseState(int32_t b, int32_t c, bool disabled, int stateCount) {
  int64_t index = int64_t(b) + 4 * int64_t(c);
  if (disabled) {
    const int64_t k = index - 1;
    const int64_t group = k >= 0 ? k / 4 : -((-k + 3) / 4);  // floor division
    index = 4 * (group + 1);
  }
  if (index < 1 || index > stateCount) return 0;
  return static_cast<int>(index);
}

GridPlan PlanNineGrid(int32_t sw, int32_t sh, int32_t w, int32_t h, Insets m) {
  GridPlan plan;
  if (w == sw && h == sh) {
    plan.mode = GridMode::kUnscaled;
    plan.parts.push_back({{0, 0, sw, sh}, {0, 0, sw, sh}});
    return plan;
  }
  const int64_t lr = int64_t(m.left) + m.right, tb = int64_t(m.top) + m.bottom;
  if ((w < sw || h < sh) && (w < lr || h < tb)) {
    plan.mode = GridMode::kStretch;
    plan.parts.push_back({{0, 0, w, h}, {0, 0, sw, sh}});
    return plan;
  }
  plan.mode = GridMode::kNineParts;
  const int32_t l = m.left, t = m.top, r = m.right, b = m.bottom;
  const int32_t dcw = Wrap(int64_t(w) - lr), dch = Wrap(int64_t(h) - tb);
  const int32_t scw = Wrap(int64_t(sw) - lr), sch = Wrap(int64_t(sh) - tb);
  const int32_t dr = Wrap(int64_t(w) - r), db = Wrap(int64_t(h) - b);
  const int32_t sr = Wrap(int64_t(sw) - r), sb = Wrap(int64_t(sh) - b);
  const GridPart all[9] = {
      {{0, 0, l, t}, {0, 0, l, t}},                // top-left corner
      {{dr, 0, r, t}, {sr, 0, r, t}},              // top-right corner
      {{0, db, l, b}, {0, sb, l, b}},              // bottom-left corner
      {{dr, db, r, b}, {sr, sb, r, b}},            // bottom-right corner
      {{l, 0, dcw, t}, {l, 0, scw, t}},            // top edge
      {{l, db, dcw, b}, {l, sb, scw, b}},          // bottom edge
      {{0, t, l, dch}, {0, t, l, sch}},            // left edge
      {{dr, t, r, dch}, {sr, t, r, sch}},          // right edge
      {{l, t, dcw, dch}, {l, t, scw, sch}},        // centre
  };
  // A part of no area draws nothing; one of negative size (margins wider than
  // the source) would draw a mirrored piece, so it is left out as well.
  for (const GridPart& p : all) {
    if (p.dst.width > 0 && p.dst.height > 0 && p.src.width > 0 && p.src.height > 0) {
      plan.parts.push_back(p);
    }
  }
  return plan;
}

std::array<IntRect, 4> RoundedArcs(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r) {
  const int32_t d = Wrap(2 * int64_t(r));
  const int32_t right = Wrap(int64_t(x) + w - d), bottom = Wrap(int64_t(y) + h - d);
  return {IntRect{x, y, d, d}, IntRect{right, y, d, d}, IntRect{right, bottom, d, d},
          IntRect{x, bottom, d, d}};
}

IntRect RoundedRing(int32_t x, int32_t y, int32_t width, int32_t height, int ring) {
  ring = std::clamp(ring, 0, 2);
  return {x + ring, y + ring, width - 1 - 2 * ring, height - 1 - 2 * ring};
}

int RoundedFillRing(int32_t fillInset) {
  switch (fillInset) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 3: return 2;
    default: return -1;
  }
}

IntRect RoundedGradientRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fillInset) {
  const int ring = RoundedFillRing(fillInset);
  if (ring < 0) return {x, y, width, height};
  return RoundedRing(x, y, width, height, ring);
}

IntRect SquareFillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fillInset) {
  switch (fillInset) {
    case 1: return {x + 1, y + 1, width - 2, height - 2};
    case 2:
    case 3: return {x + 2, y + 2, width - 4, height - 4};
    default: return {x, y, width, height};
  }
}

uint32_t ColorRefToArgb(uint32_t colorref, uint32_t alpha) {
  return (alpha & 0xFFu) << 24 | (colorref & 0xFFu) << 16 | (colorref & 0xFF00u) |
         (colorref >> 16 & 0xFFu);
}

bool DecodeUnicodeEx(Bytes text, std::u16string& out) {
  static constexpr char kMarker[] = "&#UnicodeEX;";
  const size_t markerLen = sizeof kMarker - 1;
  if (!StartsWith(text, reinterpret_cast<const uint8_t*>(kMarker), markerLen)) return false;
  std::u16string units;
  size_t i = markerLen;
  while (i < text.size()) {
    if (text.size() - i < 3 || text[i] != '&' || text[i + 1] != '#') return false;
    i += 2;
    uint32_t unit = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      unit = unit * 10 + (text[i] - '0');
      if (unit > 0xFFFF) return false;
      ++i;
      ++digits;
    }
    if (digits == 0 || i >= text.size() || text[i] != ';') return false;
    ++i;
    units.push_back(static_cast<char16_t>(unit));
  }
  out = std::move(units);
  return true;
}

FontSpec ParseFontContainer(Bytes value) {
  FontSpec f;
  if (value.empty()) {
    f.builtin = 1;
    return f;
  }
  if (value.size() == 4) {
    const uint32_t v = U32At(value, 0);
    if (v >= 1 && v <= 3) {
      f.builtin = static_cast<int>(v);
      return f;
    }
  }
  const Bytes rest = value.size() > 16 ? value.subspan(16) : Bytes{};
  std::vector<Bytes> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == 0x7C) {
      pieces.push_back(rest.subspan(start, i - start));
      start = i + 1;
    }
  }
  const Bytes face = pieces[0];
  int32_t values[7] = {};
  f.valueCount = static_cast<int>(std::min<size_t>(pieces.size() - 1, 7));
  // Each value is the four bytes from its piece's start, even where a 0x7C inside
  // a value made the piece shorter; bytes past the end of the value read as 0.
  for (int i = 0; i < f.valueCount; ++i) {
    const Bytes piece = pieces[size_t(i) + 1];
    const size_t offset = size_t(piece.data() - rest.data());
    values[i] = static_cast<int32_t>(U32Prefix(rest.subspan(offset)));
  }
  f.size = values[0] < 1 ? 12 : values[0];
  f.style = values[1];
  f.textAlpha = std::clamp(values[2], 0, 254);
  f.effectMode = values[3];
  f.effectParams = values[4];
  f.effectColour = uint32_t(values[5]);
  f.effectAlpha = values[6];
  if (face.empty()) {
    f.face = u"\u5B8B\u4F53";  // 宋体
  } else if (!DecodeUnicodeEx(face, f.face)) {
    f.faceIsAnsi = true;
    f.faceAnsi.assign(face.begin(), face.end());
  }
  return f;
}

}  // namespace uikit
