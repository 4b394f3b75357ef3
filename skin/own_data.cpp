#include "skin/own_data.h"

#include <cstring>
#include <functional>

namespace uikit {

// "窗口EX" in GBK.
const std::string kKitTitleText = "\xB4\xB0\xBF\xDA" "EX";

namespace {

constexpr FieldKind kWindowExKinds[kWindowExFieldCount] = {
    FieldKind::kI32,   FieldKind::kI32,   FieldKind::kI32,   FieldKind::kBytes,  // 0-3
    FieldKind::kBytes, FieldKind::kI32,   FieldKind::kBytes, FieldKind::kI16,    // 4-7
    FieldKind::kI16,   FieldKind::kI16,   FieldKind::kI16,   FieldKind::kI32,    // 8-11
    FieldKind::kI16,   FieldKind::kI32,   FieldKind::kI16,   FieldKind::kI32,    // 12-15
    FieldKind::kBytes, FieldKind::kI32,   FieldKind::kI16,   FieldKind::kI32,    // 16-19
    FieldKind::kI32,   FieldKind::kI32,   FieldKind::kI32,   FieldKind::kI32,    // 20-23
    FieldKind::kBytes, FieldKind::kText,  FieldKind::kBytes, FieldKind::kI16,    // 24-27
    FieldKind::kI32,   FieldKind::kBytes, FieldKind::kBytes, FieldKind::kI32,    // 28-31
    FieldKind::kI32,   FieldKind::kI32,   FieldKind::kI16,                       // 32-34
};

uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> I32Bytes(int32_t v) {
  uint32_t u = uint32_t(v);
  return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// Forward-only cursor over the data; every take checks what is left first.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> data) : data_(data) {}
  size_t left() const { return data_.size() - pos_; }
  size_t pos() const { return pos_; }
  void Skip(size_t n) { pos_ += n; }

  bool TakeI32(int32_t* out) {
    if (left() < 4) return false;
    *out = int32_t(LoadU32(data_.data() + pos_));
    pos_ += 4;
    return true;
  }
  // The two stored bytes become the low half; the high half stays 0.
  bool TakeI16(int32_t* out) {
    if (left() < 2) return false;
    *out = int32_t(uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8);
    pos_ += 2;
    return true;
  }
  bool TakeText(std::vector<uint8_t>* out) {
    const uint8_t* start = data_.data() + pos_;
    const void* nul = std::memchr(start, 0, left());
    if (nul == nullptr) return false;
    size_t n = size_t(static_cast<const uint8_t*>(nul) - start);
    out->assign(start, start + n);
    pos_ += n + 1;
    return true;
  }
  bool TakeBytes(std::vector<uint8_t>* out) {
    if (left() < 4) return false;
    uint32_t n = LoadU32(data_.data() + pos_);
    if (left() - 4 < n) return false;
    const uint8_t* start = data_.data() + pos_ + 4;
    out->assign(start, start + n);
    pos_ += 4 + size_t(n);
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

bool ReadField(Cursor& c, FieldKind kind, FieldValue* out) {
  switch (kind) {
    case FieldKind::kI32: {
      int32_t v;
      if (!c.TakeI32(&v)) return false;
      out->integer = v;
      return true;
    }
    case FieldKind::kI16: {
      int32_t v;
      if (!c.TakeI16(&v)) return false;
      out->integer = v;
      return true;
    }
    case FieldKind::kText: {
      std::vector<uint8_t> t;
      if (!c.TakeText(&t)) return false;
      out->bytes = std::move(t);
      return true;
    }
    case FieldKind::kBytes: {
      std::vector<uint8_t> b;
      if (!c.TakeBytes(&b)) return false;
      out->bytes = std::move(b);
      return true;
    }
  }
  return false;
}

struct Header {
  bool present = false;
  uint32_t version = 0;
  uint32_t tabPage = 0;
};

Header ReadHeader(std::span<const uint8_t> data) {
  Header h;
  if (data.size() < 12) return h;
  uint32_t version = LoadU32(data.data());
  if (version < kOwnDataVersionMin || version >= kOwnDataVersionEnd) return h;
  h.present = true;
  h.version = version;
  h.tabPage = LoadU32(data.data() + 8);
  return h;
}

}  // namespace

FieldKind WindowExFieldKind(int field) { return kWindowExKinds[field]; }

WindowExData WindowExKitDefaults() {
  WindowExData d;
  auto set = [&](int f, int32_t v) { d.fields[f].integer = v; };
  set(kWxBorderType, 3);
  set(kWxColour1, int32_t(0x96808080u));
  set(kWxColour2, int32_t(0x8CFFFFFFu));
  d.fields[kWxFrameSkin].bytes = I32Bytes(100);    // the kit's built-in window skin
  d.fields[kWxBodyPicture].bytes = I32Bytes(100);  // no body picture
  for (int f : {kWxButtonFlag1, kWxButtonFlag2, kWxButtonFlag3, kWxEdgeResize}) set(f, 1);
  set(kWxMouseMode, 1);
  set(kWxConstantAlpha, 255);
  set(kWxSkinVisible, 1);
  set(kWxSkinOpacity, 255);
  for (int f = kWxMinTrackWidth; f <= kWxMaxTrackHeight; ++f) set(f, -1);
  d.fields[kWxTitleText].bytes.assign(kKitTitleText.begin(), kKitTitleText.end());
  set(kWxFadeInterval, 18);
  // Caption-button skins (6), title font (16) and logo (24) default to empty: the kit
  // then falls back to its own drawing, built-in font and no logo.
  return d;
}

WindowExData ReadWindowExOwnData(std::span<const uint8_t> data) {
  if (data.empty()) return WindowExKitDefaults();

  // What the reader gives fields it does not reach: the kit defaults for 0-19, and for
  // the later groups -1 (20-23), no logo, the kit's title text and zero (26-34).
  WindowExData d = WindowExKitDefaults();
  d.fields[kWxLogo] = {};
  for (int f = kWxCursors; f <= kWxSubComponent; ++f) d.fields[f] = {};

  Header h = ReadHeader(data);
  d.hasHeader = h.present;
  d.version = h.version;
  d.tabPage = h.tabPage;
  Cursor c(data);
  if (h.present) c.Skip(12);

  struct Group {
    int first, last;
    uint32_t minVersion;
  };
  constexpr Group kGroups[] = {{0, 19, 0}, {20, 23, 65337}, {24, 33, 65340}, {34, 34, 65341}};
  bool stopped = false;
  for (const Group& g : kGroups) {
    if (d.version != 0 && d.version < g.minVersion) continue;
    for (int f = g.first; f <= g.last && !stopped; ++f) {
      FieldValue v;
      if (!ReadField(c, kWindowExKinds[f], &v)) {
        stopped = true;
        break;
      }
      d.fields[f] = std::move(v);
      ++d.fieldsRead;
    }
    if (stopped) break;
  }
  d.bytesRead = c.pos();

  if (d.fields[kWxFadeInterval].integer == 1 || d.fields[kWxFadeInterval].integer == 2)
    d.fields[kWxFadeInterval].integer = 15;
  return d;
}

PictureExData ReadPictureExOwnData(std::span<const uint8_t> data) {
  PictureExData d;
  // The version is compared as a signed number here.
  if (data.size() >= 12) {
    int32_t version = int32_t(LoadU32(data.data()));
    if (version >= int32_t(kOwnDataVersionMin) && version < int32_t(kOwnDataVersionEnd)) {
      d.hasHeader = true;
      d.version = uint32_t(version);
      d.tabPage = LoadU32(data.data() + 8);
    }
  }
  Cursor c(data);
  if (d.hasHeader) c.Skip(12);

  // A bytes field is taken only when its count fits, its data fits and at least one
  // byte follows the data; a zero count is an empty field and reading goes on.
  auto bytesField = [&](std::vector<uint8_t>* out) {
    std::vector<uint8_t> b;
    if (!c.TakeBytes(&b)) return false;
    if (b.empty()) return true;
    if (c.left() == 0) return false;
    *out = std::move(b);
    return true;
  };
  auto i32 = [&](int32_t* out) { return c.TakeI32(out); };
  auto i16 = [&](int32_t* out) { return c.TakeI16(out); };

  // The twelve fields in their stored order; the first that does not fit stops reading.
  const std::function<bool()> steps[] = {
      [&] { return i32(&d.drawMode); },          [&] { return i32(&d.frameCount); },
      [&] { return i32(&d.currentFrame); },      [&] { return i16(&d.animate); },
      [&] { return bytesField(&d.image); },      [&] { return bytesField(&d.skin); },
      [&] { return i16(&d.pictureVisible); },    [&] { return i32(&d.opacity); },
      [&] { return i32(&d.cornerRadius); },      [&] { return bytesField(&d.cursorMaterial); },
      [&] { return i16(&d.pictureDisabled); },   [&] { return i32(&d.skinSource); },
  };
  for (const auto& step : steps) {
    if (!step()) break;
    ++d.fieldsRead;
  }
  d.bytesRead = c.pos();
  return d;
}

}  // namespace uikit
