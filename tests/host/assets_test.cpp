// The generated own property data and containers, read byte by byte as the UI
// kit lays them out: every field at its offset with its value, and the blocks
// inside them equal to the generated files they were made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A missing file gives an empty vector; CheckFields turns an empty expected block into a failure
// saying the generated file is missing.
Bytes ReadFile(const std::string& relative) {
  std::ifstream in(std::string(CROSSHAIR_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes Generated(const char* name) { return ReadFile(std::string("assets/generated/") + name); }

// The text's bytes without the terminating NUL, as counted blocks store them.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Reads little-endian values; a read past the end sets a sticky error and gives 0.
class Reader {
 public:
  // end is clamped to the buffer size, so the default SIZE_MAX reads to the end of the buffer and
  // a larger end never reads past it.
  explicit Reader(const Bytes& b, size_t pos = 0, size_t end = SIZE_MAX)
      : b_(b), pos_(pos), end_(end < b.size() ? end : b.size()) {}
  int32_t I32() { return static_cast<int32_t>(Take(4)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  // Two bytes are zero-extended, so 0xFFFF reads as 65535, never as -1.
  int32_t I16() { return static_cast<int32_t>(Take(2)); }  // low half, high half 0
  // Once any read fails, every later read also fails and returns empty, so a single failed() check
  // after a sequence covers all of it.
  Bytes Block(size_t n) {
    if (failed_ || n > end_ - pos_) {
      failed_ = true;
      return {};
    }
    Bytes out(b_.begin() + pos_, b_.begin() + pos_ + n);
    pos_ += n;
    return out;
  }
  // If the length word cannot be read, Block sees the sticky error and returns empty.
  Bytes Counted() { return Block(U32()); }
  size_t pos() const { return pos_; }
  bool failed() const { return failed_; }

 private:
  uint64_t Take(size_t n) {
    // Comparing n with end_ - pos_ instead of pos_ + n with end_ keeps a huge n from wrapping the
    // sum.
    if (failed_ || n > end_ - pos_) {
      failed_ = true;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(b_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }
  const Bytes& b_;
  size_t pos_, end_;
  bool failed_ = false;
};

enum class Kind { I32, I16, Block, Text };

struct Field {
  const char* name;
  Kind kind;
  size_t offset;  // as laid out with blocks of the kit's own sizes (see Shift)
  int64_t value;  // integers; for blocks the byte count in that layout
};

// Reads `fields` from offset 12 and checks each value and offset. `shift` gives
// how far a field's offset moves because earlier blocks have our own sizes.
void CheckFields(const Bytes& data, const std::vector<Field>& fields,
                 const std::vector<std::pair<const char*, Bytes>>& blocks,
                 size_t laidOutLength) {
  // The first three words precede every field list, which is why field offsets start at 12.
  Reader r(data);
  EXPECT_EQ(r.U32(), 0xFF3Fu) << "format version";
  EXPECT_EQ(r.U32(), 0u) << "reserved";
  EXPECT_EQ(r.U32(), 0u) << "owning tab page";
  // Shift grows by how much a generated block's size differs from the listed size; e.g. an image
  // file 8 bytes longer than 1692 moves every later field and the total length by 8.
  ptrdiff_t shift = 0;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(r.pos(), static_cast<size_t>(static_cast<ptrdiff_t>(f.offset) + shift));
    switch (f.kind) {
      case Kind::I32:
        EXPECT_EQ(r.I32(), static_cast<int32_t>(f.value));
        break;
      case Kind::I16:
        EXPECT_EQ(r.I16(), f.value);
        break;
      case Kind::Text:
        // Empty text is stored as its NUL byte alone, one byte with no length word.
        EXPECT_EQ(r.Block(1), Bytes{0});  // empty text: the NUL alone
        break;
      case Kind::Block: {
        const Bytes got = r.Counted();
        const Bytes* expected = nullptr;
        for (const auto& [name, bytes] : blocks)
          if (std::string(name) == f.name) expected = &bytes;
        if (expected) {
          ASSERT_FALSE(expected->empty()) << "generated file missing";
          EXPECT_EQ(got, *expected);
          shift += static_cast<ptrdiff_t>(got.size()) - f.value;
        } else {
          // A block not given as a file must have exactly the listed size, and a 4-byte one must
          // hold the integer 100.
          EXPECT_EQ(static_cast<int64_t>(got.size()), f.value);
          if (f.value == 4) {
            Reader inner(got);
            EXPECT_EQ(inner.I32(), 100);
          }
        }
        break;
      }
    }
  }
  EXPECT_FALSE(r.failed());
  // The reader must end exactly at the data's end, and that end must equal the kit's length moved
  // by the accumulated shift.
  EXPECT_EQ(r.pos(), data.size()) << "bytes after the last field";
  EXPECT_EQ(data.size(), static_cast<size_t>(static_cast<ptrdiff_t>(laidOutLength) + shift));
}

TEST(PictureOwnData, EveryFieldAtItsOffset) {
  // Offsets chain by field size: the image block at 26 takes 4 + 1692 bytes, so the skin starts at
  // 1722; it takes 4 + 230, giving 1956; the last field ends at 1972 + 4 = 1976.
  const std::vector<Field> fields = {
      {"draw mode", Kind::I32, 12, 1},        {"frame count", Kind::I32, 16, 0},
      {"current frame", Kind::I32, 20, 1},    {"animate", Kind::I16, 24, 0},
      {"image", Kind::Block, 26, 1692},       {"skin", Kind::Block, 1722, 230},
      {"picture visible", Kind::I16, 1956, 1}, {"opacity", Kind::I32, 1958, 255},
      {"corner radius", Kind::I32, 1962, 0},  {"cursor material", Kind::Block, 1966, 0},
      {"picture disabled", Kind::I16, 1970, 0}, {"skin source", Kind::I32, 1972, 0},
  };
  CheckFields(Generated("picture_own_data.bin"), fields,
              {{"image", Generated("crosshair.png")}, {"skin", Generated("picture_skin.bin")}},
              1976);
}

TEST(WindowExOwnData, All35FieldsAtTheirOffsets) {
  const std::vector<Field> fields = {
      {"0 border type", Kind::I32, 12, 3},
      {"1 colour", Kind::I32, 16, static_cast<int32_t>(0x96808080u)},
      {"2 colour", Kind::I32, 20, static_cast<int32_t>(0x8CFFFFFFu)},
      {"3 frame skin", Kind::Block, 24, 4},
      {"4 body picture", Kind::Block, 32, 4},
      {"5 body drawing mode", Kind::I32, 40, 0},
      {"6 caption buttons", Kind::Block, 44, 4055},
      {"7 caption flag", Kind::I16, 4103, 0},
      {"8 caption flag", Kind::I16, 4105, 0},
      {"9 caption flag", Kind::I16, 4107, 0},
      {"10 edge resizing", Kind::I16, 4109, 0},
      {"11 mouse mode", Kind::I32, 4111, 1},
      {"12 title height rule", Kind::I16, 4115, 0},
      {"13 maximise area", Kind::I32, 4117, 0},
      {"14 layered", Kind::I16, 4121, 1},
      {"15 constant alpha", Kind::I32, 4123, 255},
      {"16 title font", Kind::Block, 4127, 79},
      {"17 title colour", Kind::I32, 4210, 0},
      {"18 skin visible", Kind::I16, 4214, 1},
      {"19 skin opacity", Kind::I32, 4216, 0},
      {"20 min track width", Kind::I32, 4220, -1},
      {"21 min track height", Kind::I32, 4224, -1},
      {"22 max track width", Kind::I32, 4228, -1},
      {"23 max track height", Kind::I32, 4232, -1},
      {"24 logo", Kind::Block, 4236, 2053},
      {"25 title text", Kind::Text, 6293, 0},
      {"26 pointers", Kind::Block, 6294, 0},
      {"27 disabled", Kind::I16, 6298, 0},
      {"28 fade interval", Kind::I32, 6300, 18},
      {"29 first skin list", Kind::Block, 6304, 0},
      {"30 second skin list", Kind::Block, 6308, 0},
      {"31 frame skin index", Kind::I32, 6312, 0},
      {"32 body picture index", Kind::I32, 6316, 0},
      {"33 caption setting", Kind::I32, 6320, 0},
      {"34 sub-component mode", Kind::I16, 6324, 0},
  };
  // Guards the field list itself, so a dropped entry cannot leave the later offsets checked
  // against the wrong fields.
  ASSERT_EQ(fields.size(), 35u);
  CheckFields(Generated("windowex_own_data.bin"), fields,
              {{"6 caption buttons", Generated("caption_buttons.bin")},
               {"16 title font", Generated("title_font.bin")},
               {"24 logo", Generated("logo.jpg")}},
              6326);
}

// Every container starts with these 12 bytes: the picture skin, each caption-button container and
// the title font.
const Bytes kSignature = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'U', 'I', 'K', 'I', 'T', '-'};

TEST(PictureSkin, LaidOutAsTheKitReadsIt) {
  const Bytes skin = Generated("picture_skin.bin");
  ASSERT_EQ(skin.size(), 230u);
  EXPECT_TRUE(std::equal(kSignature.begin(), kSignature.end(), skin.begin()));
  // The lengths nest: the body length 210 is 230 minus the 20-byte head, and the body list total
  // 206 is 210 minus its own 4-byte word.
  const std::pair<size_t, uint32_t> words[] = {
      {12, 5},   {16, 210}, {20, 206},  // format word, body length, body list total
      {24, 114}, {28, 110},             // item 1, state list total
      {32, 0},   {36, 0},   {40, 0},    // states 1-3 empty
      {44, 94},                         // state 4
      {142, 80}, {146, 76},             // item 2, info list total
      {226, 0},                         // item 3: empty integer list
  };
  for (const auto& [at, value] : words) {
    Reader r(skin, at);
    EXPECT_EQ(r.U32(), value) << "offset " << at;
  }
  // 14 bytes of text from 48 to 62, directly followed by the metric integers.
  EXPECT_EQ(Bytes(skin.begin() + 48, skin.begin() + 62), Text("素材信息文件头"));
  const int32_t metrics[20] = {1, 0, 0, 0, 0, 5, 5, 5, 5, 3, 3, 3, 3, 1, -1,
                               static_cast<int32_t>(0xB4C0C0C0u),
                               static_cast<int32_t>(0xAAFFFFFFu), 0,
                               static_cast<int32_t>(0xB4808080u),
                               static_cast<int32_t>(0x96ECECECu)};
  // Twenty 4-byte metrics from 62 end at 62 + 80 = 142, where item 2 begins.
  Reader m(skin, 62);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(m.I32(), metrics[i]) << "metric " << i + 1;
  EXPECT_EQ(m.pos(), 142u);

  // The info reader is bounded at 226, where item 3 starts, so a counted item running past the
  // info list fails instead of reading item 3.
  Reader info(skin, 150, 226);
  EXPECT_EQ(info.Counted(), Text("图片框"));
  EXPECT_EQ(info.Counted(), Text("默认颜色图片框"));
  EXPECT_EQ(info.Counted().size(), 4u);  // author
  EXPECT_EQ(info.Counted().size(), 0u);  // contact
  const Bytes id = info.Counted();
  ASSERT_EQ(id.size(), 32u);
  for (uint8_t c : id) EXPECT_TRUE(std::isxdigit(c)) << c;
  EXPECT_FALSE(info.failed());
  EXPECT_EQ(info.pos(), 226u);
}

// h * 31 + c with 32-bit wraparound; for "abc": (97 * 31 + 98) * 31 + 99 = 96354, the value
// asserted below.
uint32_t ImageHash(const Bytes& b) {
  uint32_t h = 0;
  for (uint8_t c : b) h = h * 31 + c;
  return h;
}

// A list is a total-length word followed by items of a 4-byte length and bytes; a length of zero
// or below gives an empty item. ok needs no failed read and the items to end exactly at the total,
// which must also be the region's end.
std::vector<Bytes> ListItems(const Bytes& b, size_t at, size_t end, bool* ok) {
  Reader r(b, at, end);
  const uint32_t total = r.U32();
  const size_t stop = r.pos() + total;
  std::vector<Bytes> items;
  while (!r.failed() && r.pos() < stop) {
    const int32_t len = r.I32();
    items.push_back(r.Block(len > 0 ? static_cast<size_t>(len) : 0));
  }
  *ok = !r.failed() && r.pos() == stop && stop == end;
  return items;
}

TEST(CaptionButtons, ThreeContainersOfEightStates) {
  ASSERT_EQ(ImageHash(Text("abc")), 96354u);  // the kit's hash, as this test computes it
  const Bytes field = Generated("caption_buttons.bin");
  std::vector<size_t> starts;
  // Advancing by one after each match finds every occurrence; the check that there are three shows
  // the signature never occurs inside the image data.
  for (auto it = field.begin();
       (it = std::search(it, field.end(), kSignature.begin(), kSignature.end())) != field.end();
       ++it)
    starts.push_back(static_cast<size_t>(it - field.begin()));
  // The signature appears at the start of each container and nowhere else.
  ASSERT_EQ(starts.size(), 3u);
  ASSERT_EQ(starts[0], 0u);
  // The block size is appended as a sentinel so container c runs from starts[c] to starts[c + 1].
  starts.push_back(field.size());

  struct Expected {
    const char* button;
    bool secondGroup;
    size_t nameLength;
    int32_t identity;
  };
  const Expected expected[] = {{"minimise", false, 13, -3},
                               {"maximise", true, 13, -2},
                               {"close", false, 11, -1}};
  const Bytes tag = Text("skin素材-2");
  ASSERT_EQ(tag.size(), 10u);
  const Bytes pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(expected[c].button);
    const Bytes box(field.begin() + starts[c], field.begin() + starts[c + 1]);
    Reader head(box, 12);
    EXPECT_EQ(head.U32(), 5u);
    // A container's body length is its size minus the 12-byte signature and the two 4-byte words.
    EXPECT_EQ(head.U32(), box.size() - 20);
    bool ok = false;
    const auto body = ListItems(box, 20, box.size(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(body.size(), 3u);
    const auto states = ListItems(body[0], 0, body[0].size(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(states.size(), 8u);
    for (int g = 0; g < 2; ++g) {
      const bool present = g == 0 || expected[c].secondGroup;
      for (int s = 0; s < 4; ++s) {
        const Bytes& e = states[g * 4 + s];
        SCOPED_TRACE("state " + std::to_string(g * 4 + s + 1));
        if (!present) {
          EXPECT_TRUE(e.empty());
          continue;
        }
        // Each present state ends with a 94-byte trailer: the 10-byte tag and 21 integers of 4
        // bytes each.
        ASSERT_GT(e.size(), 94u);
        const size_t t = e.size() - 94;
        EXPECT_TRUE(std::equal(tag.begin(), tag.end(), e.begin() + t));
        Reader metrics(e, t + 10);
        EXPECT_EQ(metrics.I32(), s == 3 ? -1 : 0) << "kind";
        for (int i = 1; i < 21; ++i) EXPECT_EQ(metrics.I32(), 0) << "value " << i + 1;
        if (s < 3) {
          EXPECT_TRUE(std::equal(pngSignature.begin(), pngSignature.end(), e.begin()));
        } else {
          // The fourth state has only 4 bytes before its trailer: the hash of the group's first
          // state with that state's trailer left out.
          ASSERT_EQ(t, 4u);
          const Bytes& first = states[g * 4];
          Reader hash(e);
          EXPECT_EQ(hash.U32(), ImageHash(Bytes(first.begin(), first.end() - 94)));
        }
      }
    }
    const auto info = ListItems(body[1], 0, body[1].size(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(info.size(), 5u);
    EXPECT_EQ(info[0], Text("控制按钮"));
    EXPECT_EQ(info[1].size(), expected[c].nameLength);
    EXPECT_EQ(info[2].size(), 9u);
    EXPECT_EQ(info[3].size(), 0u);
    EXPECT_EQ(info[4].size(), 36u);
    ASSERT_EQ(body[2].size(), 12u);
    Reader ints(body[2]);
    EXPECT_EQ(ints.I32(), 0);
    EXPECT_EQ(ints.I32(), 0);
    EXPECT_EQ(ints.I32(), expected[c].identity);
  }
}

TEST(TitleFont, ExactBytes) {
  Bytes expected = kSignature;
  const uint8_t tail[] = {9, 0, 0, 0};
  expected.insert(expected.end(), std::begin(tail), std::end(tail));
  const Bytes face = Text("&#UnicodeEX;&#23435;&#20307;");
  expected.insert(expected.end(), face.begin(), face.end());
  // Each value is written as a '|' separator and 4 little-endian bytes; 12 + 4 + 28 face bytes + 7
  // * 5 = 79.
  for (uint32_t v : {12u, 0u, 254u, 6u, 0x00030004u, 0x00FFFFFFu, 235u}) {
    expected.push_back('|');
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  ASSERT_EQ(expected.size(), 79u);
  EXPECT_EQ(Generated("title_font.bin"), expected);
}

}  // namespace
