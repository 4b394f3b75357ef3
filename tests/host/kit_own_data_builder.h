#pragma once
// Builds kit own property data the way a form carries it, for the readers' tests (host)
// and the controls' tests (Wine). Field lists mirror the program's two unit records.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kit_test {

using Bytes = std::vector<uint8_t>;

inline void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutU16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void PutBytes(Bytes& b, const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); }
inline void PutBlock(Bytes& b, const Bytes& v) {
  PutU32(b, uint32_t(v.size()));
  PutBytes(b, v);
}
// Text as its bytes, without an end mark.
inline Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }
// A container's list: the length of the whole, then each item as a block.
inline Bytes List(const std::vector<Bytes>& items) {
  Bytes body;
  for (const Bytes& item : items) PutBlock(body, item);
  Bytes out;
  PutBlock(out, body);
  return out;
}
inline Bytes Filler(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
  return b;
}
inline Bytes I32Bytes(int32_t v) {
  Bytes b;
  PutU32(b, uint32_t(v));
  return b;
}
inline Bytes Header(uint32_t version) {
  Bytes b;
  PutU32(b, version);
  PutU32(b, 0);
  PutU32(b, 0);
  return b;
}

// A WindowEx field: i32 / i16 integer, text or byte block.
struct WxField {
  enum Kind { kI32, kI16, kText, kBytes } kind;
  int32_t integer = 0;
  Bytes bytes;
};

inline std::optional<Bytes> ReadFile(const std::string& path);

// A generated asset when it exists, else filler of the size the form's own copy has.
inline Bytes AssetOr(const char* name, size_t size, uint8_t seed) {
#ifdef CROSSHAIR_SOURCE_DIR
  if (auto f = ReadFile(std::string(CROSSHAIR_SOURCE_DIR) + "/assets/generated/" + name)) return *f;
#endif
  return Filler(size, seed);
}

// The program's window-skin control data, field by field (offsets in comments: those
// behind field 6 hold for the form's own 4055/79/2053-byte blocks).
inline std::vector<WxField> ProgramWindowExFields() {
  using K = WxField;
  return {
      {K::kI32, 3, {}},                               // 0 @12 border type
      {K::kI32, int32_t(0x96808080u), {}},                // 1 @16
      {K::kI32, int32_t(0x8CFFFFFFu), {}},                // 2 @20
      {K::kBytes, 0, I32Bytes(100)},                  // 3 @24 built-in skin
      {K::kBytes, 0, I32Bytes(100)},                  // 4 @32 no body picture
      {K::kI32, 0, {}},                                   // 5 @40
      {K::kBytes, 0, AssetOr("caption_buttons.bin", 4055, 0x11)},             // 6 @44 caption-button skins
      {K::kI16, 0, {}}, {K::kI16, 0, {}}, {K::kI16, 0, {}}, {K::kI16, 0, {}},  // 7-10 @4103
      {K::kI32, 1, {}},                                   // 11 @4111
      {K::kI16, 0, {}},                                   // 12 @4115
      {K::kI32, 0, {}},                                   // 13 @4117
      {K::kI16, 1, {}},                                   // 14 @4121 layered
      {K::kI32, 255, {}},                                 // 15 @4123
      {K::kBytes, 0, AssetOr("title_font.bin", 79, 0x22)},               // 16 @4127 title font
      {K::kI32, 0, {}},                                   // 17 @4210
      {K::kI16, 1, {}},                                   // 18 @4214
      {K::kI32, 0, {}},                                   // 19 @4216 skin opacity
      {K::kI32, -1, {}}, {K::kI32, -1, {}}, {K::kI32, -1, {}}, {K::kI32, -1, {}},  // 20-23 @4220
      {K::kBytes, 0, AssetOr("logo.jpg", 2053, 0x33)},             // 24 @4236 logo
      {K::kText, 0, {}},                              // 25 @6293 title text
      {K::kBytes, 0, {}},                             // 26 @6294
      {K::kI16, 0, {}},                                   // 27 @6298
      {K::kI32, 18, {}},                                  // 28 @6300
      {K::kBytes, 0, {}}, {K::kBytes, 0, {}},         // 29, 30 @6304
      {K::kI32, 0, {}}, {K::kI32, 0, {}}, {K::kI32, 0, {}},       // 31-33 @6312
      {K::kI16, 0, {}},                                   // 34 @6324
  };
}

inline void PutField(Bytes& b, const WxField& f) {
  switch (f.kind) {
    case WxField::kI32: PutU32(b, uint32_t(f.integer)); break;
    case WxField::kI16: PutU16(b, uint16_t(f.integer)); break;
    case WxField::kText:
      b.insert(b.end(), f.bytes.begin(), f.bytes.end());
      b.push_back(0);
      break;
    case WxField::kBytes: PutBlock(b, f.bytes); break;
  }
}

// Header (unless version is nullopt) and the given fields [first, last].
inline Bytes EncodeWindowEx(const std::vector<WxField>& fields, std::optional<uint32_t> version,
                            int first = 0, int last = 34) {
  Bytes b = version ? Header(*version) : Bytes{};
  for (int i = first; i <= last; ++i) PutField(b, fields[size_t(i)]);
  return b;
}

// The program's picture control data around a given image and skin.
struct PictureFields {
  int32_t drawMode = 1, frameCount = 0, currentFrame = 1;
  int16_t animate = 0;
  Bytes image, skin;
  int16_t visible = 1;
  int32_t opacity = 255, cornerRadius = 0;
  Bytes cursor;
  int16_t disabled = 0;
  int32_t skinSource = 0;
};

inline Bytes EncodePicture(const PictureFields& p, std::optional<uint32_t> version) {
  Bytes b = version ? Header(*version) : Bytes{};
  PutU32(b, uint32_t(p.drawMode));
  PutU32(b, uint32_t(p.frameCount));
  PutU32(b, uint32_t(p.currentFrame));
  PutU16(b, uint16_t(p.animate));
  PutBlock(b, p.image);
  PutBlock(b, p.skin);
  PutU16(b, uint16_t(p.visible));
  PutU32(b, uint32_t(p.opacity));
  PutU32(b, uint32_t(p.cornerRadius));
  PutBlock(b, p.cursor);
  PutU16(b, uint16_t(p.disabled));
  PutU32(b, uint32_t(p.skinSource));
  return b;
}

// The picture control's 230-byte skin: four states, state 4 a grey rounded square.
inline Bytes PictureSkinContainer() {
  Bytes state4 = Text("\xCB\xD8\xB2\xC4\xD0\xC5\xCF\xA2\xCE\xC4\xBC\xFE\xCD\xB7");  // 素材信息文件头
  for (uint32_t v : {1u, 0u, 0u, 0u, 0u, 5u, 5u, 5u, 5u, 3u, 3u, 3u, 3u, 1u, 0xFFFFFFFFu, 0xB4C0C0C0u,
                     0xAAFFFFFFu, 0u, 0xB4808080u, 0x96ECECECu})
    PutU32(state4, v);
  Bytes states = List({{}, {}, {}, state4});
  Bytes info = List({Text("\xCD\xBC\xC6\xAC\xBF\xF2"),  // 图片框
                     Text("\xC4\xAC\xC8\xCF\xD1\xD5\xC9\xAB\xCD\xBC\xC6\xAC\xBF\xF2"),  // 默认颜色图片框
                     Text("abcd"), {}, Text("0123456789ABCDEF0123456789ABCDEF")});
  Bytes body = List({states, info, {}});
  Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'U', 'I', 'K', 'I', 'T', '-'};
  PutU32(out, 5);
  PutBlock(out, body);
  return out;
}

inline std::optional<Bytes> ReadFile(const std::string& unixPath) {
  std::string path = unixPath;
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // the Unix file system as Wine shows it
#endif
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace kit_test
