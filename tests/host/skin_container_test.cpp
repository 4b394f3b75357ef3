// Skin and font containers: the readers against hand-built bytes and against
// the containers the program carries.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skin/skin_container.h"
#include "tests/host/kit_own_data_builder.h"

namespace uikit {
namespace {

using ByteVec = std::vector<uint8_t>;

using kit_test::List;
using kit_test::PutBytes;
using kit_test::PutU32;
using kit_test::Text;

// Builds a skin container: the signature, the word 5, the body's byte length, then the body, which
// is a length-prefixed list of items; states load from a three-item body, while two or four items
// give none.
ByteVec Container(const std::vector<ByteVec>& bodyItems) {
  ByteVec out(kContainerSignature.begin(), kContainerSignature.end());
  PutU32(out, 5);
  ByteVec body = List(bodyItems);
  // This length word sits at byte 16 of the result, after the 12-byte signature and the word 5;
  // the tests below overwrite it there with 0 or -1.
  PutU32(out, uint32_t(body.size()));
  PutBytes(out, body);
  return out;
}

// Body item 1 is the list of state entries, item 2 a one-item info list and item 3 the integers as
// consecutive 32-bit words.
ByteVec Skin(const std::vector<ByteVec>& states, const std::vector<int32_t>& integers = {}) {
  ByteVec ints;
  for (int32_t v : integers) PutU32(ints, uint32_t(v));
  return Container({List(states), List({Text("info")}), ints});
}

// "素材信息文件头" and "skin素材-2" in GBK.
const ByteVec kTag80 = {0xCB, 0xD8, 0xB2, 0xC4, 0xD0, 0xC5, 0xCF, 0xA2, 0xCE, 0xC4, 0xBC, 0xFE, 0xCD, 0xB7};
// kTag80 is 14 bytes and kTag84 is 10, so either tag with its block makes a 94-byte trailer (14 +
// 80, 10 + 84); the parser reports which block it found as trailerSize.
const ByteVec kTag84 = {0x73, 0x6B, 0x69, 0x6E, 0xCB, 0xD8, 0xB2, 0xC4, 0x2D, 0x32};

// A state entry: image bytes, then the tag and the metrics block (20 or 21 values).
ByteVec Entry(const ByteVec& image, const std::vector<uint32_t>& values, int blockSize) {
  ByteVec out = image;
  PutBytes(out, blockSize == 80 ? kTag80 : kTag84);
  // Writes blockSize / 4 words, 20 or 21: missing values become 0 and extra values are dropped, so
  // a 21st value reaches only an 84-byte block.
  for (int i = 0; i < blockSize / 4; ++i) PutU32(out, i < int(values.size()) ? values[size_t(i)] : 0);
  return out;
}

// The picture control's disabled look, value by value.
const std::vector<uint32_t> kGreySquare = {1, 0, 0, 0, 0, 5, 5, 5, 5, 3, 3, 3, 3, 1, 0xFFFFFFFF,
                                           0xB4C0C0C0, 0xAAFFFFFF, 0, 0xB4808080, 0x96ECECEC};

// Rebuilds the picture skin from values: three empty states and a fourth holding only the
// kGreySquare trailer, plus a five-item info list; the test compares it with the carried asset by
// size and by what both parse to.
ByteVec PictureSkinFromTable() {
  ByteVec info = List({{0xCD, 0xBC, 0xC6, 0xAC, 0xBF, 0xF2}, Text("xxxxxxxxxxxxxx"), Text("abcd"), {},
                       Text("0123456789abcdef0123456789abcdef")});
  // Item 3 is empty, so the parsed container has no integers.
  return Container({List({{}, {}, {}, Entry({}, kGreySquare, 80)}), info, {}});
}

// A missing or unreadable asset gives an empty vector, which the tests catch through their size or
// emptiness assertions.
ByteVec ReadAsset(const char* name) {
  std::ifstream in(std::string(CROSSHAIR_SOURCE_DIR) + "/assets/generated/" + name, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lacking the container signature, a value like this parses as one raw state of kind 0 holding the
// whole value; its first 8 bytes are the PNG signature the caption-button test looks for.
const ByteVec kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

// The hash is h = h * 31 + byte, starting from h = 0: for "abc", (97 * 31 + 98) * 31 + 99 = 96354.
TEST(ImageHash, MultipliesBy31FromZero) {
  struct Case { ByteVec bytes; uint32_t hash; } cases[] = {
      {{}, 0u},
      {Text("abc"), 96354u},
      {{0xFF}, 255u},                                  // bytes are unsigned
      {ByteVec(8, 0xFF), 0xEC45AF80u},                 // wraps at 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(ImageHash(c.bytes), c.hash);
}

// The list's first word is the byte count of everything after it; each item is a length word
// followed by that many bytes. Reading stops at that count or at the end of the bytes, whichever
// comes first, and an item longer than what remains is clipped.
TEST(LengthPrefixedList, ReadsItemsWithinTheTotalAndTheBytes) {
  auto le = [](std::initializer_list<int32_t> words) {
    ByteVec out;
    for (int32_t w : words) PutU32(out, uint32_t(w));
    return out;
  };
  // Total 11 covers the length word 3, the bytes "abc" and the final zero length word (4 + 3 + 4),
  // giving "abc" and then an empty item.
  ByteVec itemAbc = le({11, 3});
  PutBytes(itemAbc, Text("abc"));
  PutU32(itemAbc, 0);
  // Huge totals or lengths never decide how much is read: total 0x7FFFFFFF over 8 bytes yields
  // just two zero-length items, and length 0x7FFFFFFF yields only the 8 bytes that follow it.
  struct Case { const char* name; ByteVec bytes; std::vector<ByteVec> items; } cases[] = {
      {"no bytes", {}, {}},
      {"total 0", le({0, 3}), {}},
      {"an item and an empty one", itemAbc, {Text("abc"), {}}},
      {"negative length takes only its word", le({8, -5, 0}), {{}, {}}},
      {"length word past the end reads as 0", le({4}), {}},
      {"total longer than the bytes", le({100, 0}), {{}}},
      {"item longer than the bytes is cut", [] { ByteVec b = {8, 0, 0, 0, 50, 0, 0, 0, 'x', 'y'}; return b; }(), {Text("xy")}},
      {"one byte of total left reads a half word", [] { ByteVec b = {5, 0, 0, 0, 0, 0, 0, 0, 1}; return b; }(), {{}, {}}},
      {"huge total over a few bytes", le({0x7FFFFFFF, 0, 0}), {{}, {}}},
      {"huge length", le({0x7FFFFFF0, 0x7FFFFFFF, 1, 2}), {le({1, 2})}},
  };
  for (const Case& c : cases) {
    std::vector<Bytes> got = ReadLengthPrefixedList(c.bytes);
    ASSERT_EQ(got.size(), c.items.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(ByteVec(got[i].begin(), got[i].end()), c.items[i]) << c.name << " item " << i;
    }
  }
}

TEST(SkinContainer, PictureSkinHasOnlyADisabledGreySquare) {
  const ByteVec fromTable = PictureSkinFromTable();
  // 230 bytes is also the skin size the picture own-data test expects at its skin offset.
  ASSERT_EQ(fromTable.size(), 230u);
  const ByteVec carried = ReadAsset("picture_skin.bin");
  ASSERT_EQ(carried.size(), 230u);
  for (const ByteVec& value : {fromTable, carried}) {
    // Both the rebuilt bytes and the asset must parse alike, which ties the asset to kGreySquare
    // value by value.
    SkinContainer c = ParseSkinContainer(value);
    EXPECT_EQ(c.result, 1);
    ASSERT_EQ(c.states.size(), 4u);
    for (int i = 0; i < 3; ++i) {
      // Empty state items parse to kind 0 with no image and all-zero content insets.
      EXPECT_EQ(c.states[size_t(i)].kind, 0);
      EXPECT_TRUE(c.states[size_t(i)].image.empty());
      EXPECT_EQ(c.states[size_t(i)].content, Insets{});
    }
    const StateEntry& s = c.states[3];
    EXPECT_EQ(s.kind, 3);  // stored as 1
    EXPECT_EQ(s.trailerSize, 80);
    EXPECT_EQ(s.content, (Insets{3, 3, 3, 3}));
    EXPECT_EQ(s.grid, (Insets{5, 5, 5, 5}));
    // The grid words sum to 20, so hasGrid is set; the source words sum to 0, so hasSource is not.
    EXPECT_TRUE(s.hasGrid);
    EXPECT_FALSE(s.hasSource);
    EXPECT_EQ(s.fillMode, 1);
    EXPECT_EQ(s.colourA, 0xB4C0C0C0u);
    EXPECT_EQ(s.colourB, 0xAAFFFFFFu);
    EXPECT_EQ(s.fillInset, 0);
    EXPECT_EQ(s.line1, 0xB4808080u);
    EXPECT_EQ(s.line2, 0x96ECECECu);
    EXPECT_EQ(s.line3, 0u);
    EXPECT_TRUE(s.image.empty());
    EXPECT_TRUE(c.integers.empty());
  }
}

TEST(StateEntry, TrailersAndKinds) {
  const ByteVec image = Text("IMAGEDATA");
  std::vector<uint32_t> values = kGreySquare;
  values.push_back(0x11223344);  // line 3, read only from an 84-byte block
  struct Case {
    const char* name;
    ByteVec entry;
    int32_t kind;
    int trailer;
    ByteVec imageData;
    uint32_t line3;
  } cases[] = {
      {"80-byte block, kind 1 -> 3", Entry(image, values, 80), 3, 80, {}, 0},
      {"84-byte block keeps line 3", Entry(image, values, 84), 3, 84, {}, 0x11223344},
      {"kind 3", [&] { auto v = values; v[0] = 3; return Entry(image, v, 84); }(), 3, 84, {}, 0x11223344},
      {"kind 5", [&] { auto v = values; v[0] = 5; return Entry(image, v, 80); }(), 5, 80, {}, 0},
      {"kind 2", [&] { auto v = values; v[0] = 2; return Entry(image, v, 80); }(), 2, 80, {}, 0},
      {"kind 0 keeps the bytes before the trailer", [&] { auto v = values; v[0] = 0; return Entry(image, v, 84); }(), 0, 84, image, 0x11223344},
      {"kind -1", [&] { auto v = values; v[0] = uint32_t(-1); return Entry({1, 2, 3, 4}, v, 84); }(), -1, 84, {1, 2, 3, 4}, 0x11223344},
      {"no tag: all image", ByteVec(200, 0x41), 0, 0, ByteVec(200, 0x41), 0},
      {"shorter than a trailer: all image", ByteVec(93, 0x41), 0, 0, ByteVec(93, 0x41), 0},
      {"tag not at the trailer's start", [&] { auto e = Entry(image, values, 80); e.push_back(0); return e; }(), 0, 0, [&] { auto e = Entry(image, values, 80); e.push_back(0); return e; }(), 0},
  };
  // Kinds 0 and -1 keep the bytes before the tag as the image; kinds 1 (read as 3), 2, 3 and 5
  // leave the image empty.
  for (const Case& c : cases) {
    // An entry whose tag is not exactly 94 bytes from its end is kind 0 with trailerSize 0 and all
    // of it image: the 93-byte entry is too short, and the appended byte moves the tag off that
    // position.
    StateEntry s = ParseStateEntry(c.entry);
    EXPECT_EQ(s.kind, c.kind) << c.name;
    EXPECT_EQ(s.trailerSize, c.trailer) << c.name;
    EXPECT_EQ(ByteVec(s.image.begin(), s.image.end()), c.imageData) << c.name;
    EXPECT_EQ(s.line3, c.line3) << c.name;
  }
}

TEST(StateEntry, FlagsFollowTheSumsOfTheirValues) {
  struct Case { std::vector<uint32_t> source, grid; bool hasSource, hasGrid; } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, false, false},
      {{0, 0, 30, 30}, {0, 0, 0, 0}, true, false},
      {{0, 0, 0, 0}, {0, 0, 0, 4}, false, true},
      {{1, uint32_t(-1), 0, 0}, {2, uint32_t(-2), 0, 0}, false, false},  // sums, not "any non-zero"
  };
  // In the last case the words sum as 1 + (-1) and 2 + (-2) to 0, so neither flag is set although
  // single words are non-zero.
  for (const Case& c : cases) {
    // Word 0 is the kind, 0 here, so "x" stays as the image; the four source words and then the
    // four grid words follow.
    std::vector<uint32_t> v = {0};
    v.insert(v.end(), c.source.begin(), c.source.end());
    v.insert(v.end(), c.grid.begin(), c.grid.end());
    StateEntry s = ParseStateEntry(Entry(Text("x"), v, 80));
    EXPECT_EQ(s.hasSource, c.hasSource);
    EXPECT_EQ(s.hasGrid, c.hasGrid);
    // The third source word is the width, read as a signed 32-bit value.
    EXPECT_EQ(s.source.width, int32_t(c.source[2]));
  }
}

TEST(SkinContainer, ValuesThatLoadNoStatesOrOneRawState) {
  // Neither a two-item nor a four-item body loads any state, yet the result stays 1.
  ByteVec twoItems = Container({List({{}}), {}});
  ByteVec fourItems = Container({List({{}}), {}, {}, {}});
  ByteVec noBody = Skin({{}});
  PutU32(noBody, 0);
  std::memset(noBody.data() + 16, 0, 4);  // body length 0
  ByteVec negativeBody = Skin({{}});
  // Setting all four bytes to 0xFF makes the body length -1.
  std::memset(negativeBody.data() + 16, 0xFF, 4);
  ByteVec png = kPng;
  // Result 1 marks a value that begins with the whole signature, even when nothing loads from it;
  // anything else, such as a PNG or the signature's first 8 bytes, gives result 0 and one raw
  // state.
  struct Case { const char* name; ByteVec value; int result; size_t states; } cases[] = {
      {"empty value", {}, 1, 0},
      {"two body items", twoItems, 1, 0},
      {"four body items", fourItems, 1, 0},
      {"body length 0", noBody, 1, 0},
      {"negative body length", negativeBody, 1, 0},
      {"plain PNG", png, 0, 1},
      {"signature cut short", ByteVec(kContainerSignature.begin(), kContainerSignature.begin() + 8), 0, 1},
      {"signature only", ByteVec(kContainerSignature.begin(), kContainerSignature.end()), 1, 0},
      {"three empty states", Skin({{}, {}, {}}), 1, 3},
  };
  for (const Case& c : cases) {
    SkinContainer got = ParseSkinContainer(c.value);
    EXPECT_EQ(got.result, c.result) << c.name;
    EXPECT_EQ(got.states.size(), c.states) << c.name;
  }
  // The raw state is kind 0, and its image is the entire value byte for byte.
  SkinContainer raw = ParseSkinContainer(png);
  ASSERT_EQ(raw.states.size(), 1u);
  EXPECT_EQ(raw.states[0].kind, 0);
  EXPECT_EQ(ByteVec(raw.states[0].image.begin(), raw.states[0].image.end()), png);
}

TEST(SkinContainer, IntegerListIsWholeWordsOfItem3) {
  ByteVec ints;
  PutU32(ints, 7);
  PutU32(ints, uint32_t(-3));
  ints.push_back(9);  // a partial word is dropped
  ints.push_back(9);
  // Item 3 holds 10 bytes, so two whole words are read: 7 and -3.
  SkinContainer c = ParseSkinContainer(Container({List({{}}), {}, ints}));
  EXPECT_EQ(c.integers, (std::vector<int32_t>{7, -3}));
}

TEST(SkinContainer, CaptionButtonFieldHoldsThreeButtons) {
  // The images' exact bytes are the generator's choice, so the sizes are not
  // fixed here; the layout is: groups of normal, over and pressed PNG states
  // and a 98-byte disabled state that names the normal look by its hash.
  const ByteVec field = ReadAsset("caption_buttons.bin");
  ASSERT_FALSE(field.empty());
  // The first piece begins at the field's own first byte and the three sizes add up to the field's
  // size, so the pieces are slices of the field that cover all of it.
  std::vector<Bytes> pieces = SplitContainers(field);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].data(), field.data());
  EXPECT_EQ(pieces[0].size() + pieces[1].size() + pieces[2].size(), field.size());
  // The identity becomes the container's third integer; groups counts how many of the two 4-state
  // groups in a button's 8 states are filled.
  struct Button { int32_t identity; int groups; } buttons[] = {{-3, 1}, {-2, 2}, {-1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    SkinContainer c = ParseSkinContainer(pieces[i]);
    EXPECT_EQ(c.result, 1);
    ASSERT_EQ(c.states.size(), 8u);
    EXPECT_EQ(c.integers, (std::vector<int32_t>{0, 0, buttons[i].identity}));
    for (size_t n = 0; n < 8; ++n) {
      const StateEntry& s = c.states[n];
      // n / 4 is the state's group; states in groups the button does not fill are empty items, so
      // they have no trailer.
      if (int(n / 4) >= buttons[i].groups) {
        EXPECT_EQ(s.trailerSize, 0) << "button " << i << " state " << n + 1;
        EXPECT_TRUE(s.image.empty());
        continue;
      }
      EXPECT_EQ(s.trailerSize, 84);
      // In a filled group the fourth state (n % 4 == 3) is kind -1, and its 4-byte image must
      // equal the ImageHash of the group's first state, n - 3, copied out in host byte order.
      if (n % 4 == 3) {
        EXPECT_EQ(s.kind, -1);
        ASSERT_EQ(s.image.size(), 4u);
        uint32_t key;
        std::memcpy(&key, s.image.data(), 4);
        EXPECT_EQ(key, ImageHash(c.states[n - 3].image));
      } else {
        EXPECT_EQ(s.kind, 0);
        // The other three states of a group are kind 0 images that begin with the PNG signature.
        ASSERT_GE(s.image.size(), 8u);
        EXPECT_EQ(ByteVec(s.image.begin(), s.image.begin() + 8), ByteVec(kPng.begin(), kPng.begin() + 8));
      }
    }
  }
}

TEST(SplitContainers, CutsAtEverySignature) {
  const ByteVec sig(kContainerSignature.begin(), kContainerSignature.end());
  auto cat = [](std::initializer_list<ByteVec> parts) {
    ByteVec out;
    for (const ByteVec& p : parts) PutBytes(out, p);
    return out;
  };
  // Each piece runs from one signature to the next one or to the end; bytes before the first
  // signature are dropped, a value without a signature gives no pieces, and the first 11 bytes of
  // a signature do not count as one, so they stay in the piece before them.
  struct Case { const char* name; ByteVec value; std::vector<ByteVec> pieces; } cases[] = {
      {"empty", {}, {}},
      {"no signature", Text("plain bytes"), {}},
      {"one", cat({sig, Text("A")}), {cat({sig, Text("A")})}},
      {"leading bytes are dropped", cat({Text("junk"), sig, Text("A"), sig, Text("BB")}),
       {cat({sig, Text("A")}), cat({sig, Text("BB")})}},
      {"back to back signatures", cat({sig, sig}), {sig, sig}},
      {"a cut signature at the end stays in the piece", cat({sig, Text("A"), ByteVec(sig.begin(), sig.begin() + 11)}),
       {cat({sig, Text("A"), ByteVec(sig.begin(), sig.begin() + 11)})}},
  };
  for (const Case& c : cases) {
    std::vector<Bytes> got = SplitContainers(c.value);
    ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(ByteVec(got[i].begin(), got[i].end()), c.pieces[i]) << c.name;
  }
}

// When not disabled, every case fits state = b + 4 * c if that lies in 1..count, and 0 otherwise:
// b = 3, c = 1 with count 8 gives 7, and b = 5 with count 4 gives 0.
TEST(ChooseState, IndexAndDisabledGroup) {
  struct Case { int32_t b, c; bool disabled; int count; int state; } cases[] = {
      {1, 0, false, 4, 1}, {2, 0, false, 4, 2}, {4, 0, false, 4, 4}, {5, 0, false, 4, 0},
      {0, 0, false, 4, 0}, {-1, 0, false, 4, 0}, {1, 1, false, 8, 5}, {3, 1, false, 8, 7},
      {1, 0, true, 4, 4}, {3, 0, true, 4, 4}, {4, 0, true, 4, 4}, {1, 1, true, 8, 8},
      {5, 0, true, 8, 8}, {1, 1, true, 4, 0},
      {0, 0, true, 4, 0},   // floor((0 - 1) / 4) = -1: state 0, drawn as nothing
      {-3, 0, true, 4, 0},
      {1, 0, true, 3, 0},   // the group's last state is missing
      {1, 0, false, 0, 0},
      {INT32_MAX, INT32_MAX, true, 8, 0},
  };
  // When disabled, the group is floor((b - 1) / 4) + c and the state is that group's last, 4 *
  // group + 4, or 0 if it exceeds count or the group is negative: b = 5, c = 0 gives group 1 and
  // state 8; b = 1, c = 1 with count 4 gives 8 > 4, so 0. INT32_MAX for both b and c still gives
  // 0.
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseState(c.b, c.c, c.disabled, c.count), c.state)
        << "b=" << c.b << " c=" << c.c << " disabled=" << c.disabled << " count=" << c.count;
  }
}

TEST(NineGrid, PlansPartsByTargetSize) {
  // The expected parts read these insets as left 5, top 4, right 3, bottom 2, and each IntRect as
  // x, y, width, height.
  const Insets m{5, 4, 3, 2};
  // Same size: drawn unscaled.
  GridPlan same = PlanNineGrid(20, 10, 20, 10, m);
  EXPECT_EQ(same.mode, GridMode::kUnscaled);
  // Smaller than the margins: plain stretch.
  GridPlan tiny = PlanNineGrid(20, 10, 7, 10, m);
  // Width 7 is less than the 5 + 3 side margins, so the whole 20 by 10 source is stretched into
  // one part; at 12 by 9 both margin pairs still fit (12 >= 8, 9 >= 6), so the plan keeps nine
  // parts.
  EXPECT_EQ(tiny.mode, GridMode::kStretch);
  ASSERT_EQ(tiny.parts.size(), 1u);
  EXPECT_EQ(tiny.parts[0].dst, (IntRect{0, 0, 7, 10}));
  EXPECT_EQ(tiny.parts[0].src, (IntRect{0, 0, 20, 10}));
  // Smaller than the source but not than the margins: still nine parts.
  EXPECT_EQ(PlanNineGrid(20, 10, 12, 9, m).mode, GridMode::kNineParts);
  // Larger: corners unscaled, edges and centre stretched.
  GridPlan big = PlanNineGrid(20, 10, 50, 30, m);
  ASSERT_EQ(big.mode, GridMode::kNineParts);
  // The order is the four corners (top left, top right, bottom left, bottom right), the top and
  // bottom edges, the left and right edges, then the centre. The right column starts at 50 - 3 =
  // 47 in the target and 20 - 3 = 17 in the source; the middle spans 50 - 5 - 3 = 42 against 20 -
  // 5 - 3 = 12, and the middle rows span 30 - 4 - 2 = 24 against 10 - 4 - 2 = 4.
  const GridPart expected[9] = {
      {{0, 0, 5, 4}, {0, 0, 5, 4}},       {{47, 0, 3, 4}, {17, 0, 3, 4}},
      {{0, 28, 5, 2}, {0, 8, 5, 2}},      {{47, 28, 3, 2}, {17, 8, 3, 2}},
      {{5, 0, 42, 4}, {5, 0, 12, 4}},     {{5, 28, 42, 2}, {5, 8, 12, 2}},
      {{0, 4, 5, 24}, {0, 4, 5, 4}},      {{47, 4, 3, 24}, {17, 4, 3, 4}},
      {{5, 4, 42, 24}, {5, 4, 12, 4}},
  };
  ASSERT_EQ(big.parts.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(big.parts[i].dst, expected[i].dst) << "part " << i;
    EXPECT_EQ(big.parts[i].src, expected[i].src) << "part " << i;
  }
  // Margins wider than the source leave out the parts of negative size.
  GridPlan wide = PlanNineGrid(6, 6, 40, 40, Insets{5, 0, 5, 0});
  // Source width 6 with margins 5 and 5 leaves a middle column of 6 - 10 = -4, so no part in the
  // plan has a source width of 0 or less.
  for (const GridPart& p : wide.parts) EXPECT_GT(p.src.width, 0);
}

TEST(RoundedFigure, PictureDisabledLookAt64) {
  const IntRect outer = RoundedRing(0, 0, 64, 64, 0);
  // Ring n is inset by n on each side and loses 1 + 2n from each size: ring 0 of 64 is 63 wide,
  // ring 1 is 61 wide at (1, 1), and ring 2 placed at (10, 20) is 59 wide at (12, 22).
  EXPECT_EQ(outer, (IntRect{0, 0, 63, 63}));
  const std::array<IntRect, 4> arcs = RoundedArcs(outer.x, outer.y, outer.width, outer.height, 3);
  // Arcs of radius r are 2r squares in the ring's corners: with r = 3 the far ones start at 63 - 6
  // = 57, and with r = 2 on ring 1 they start at 1 + 61 - 4 = 58.
  EXPECT_EQ(arcs[0], (IntRect{0, 0, 6, 6}));
  EXPECT_EQ(arcs[1], (IntRect{57, 0, 6, 6}));
  EXPECT_EQ(arcs[2], (IntRect{57, 57, 6, 6}));
  EXPECT_EQ(arcs[3], (IntRect{0, 57, 6, 6}));
  const IntRect ring2 = RoundedRing(0, 0, 64, 64, 1);
  EXPECT_EQ(ring2, (IntRect{1, 1, 61, 61}));
  const std::array<IntRect, 4> inner = RoundedArcs(ring2.x, ring2.y, ring2.width, ring2.height, 2);
  EXPECT_EQ(inner[0], (IntRect{1, 1, 4, 4}));
  EXPECT_EQ(inner[1], (IntRect{58, 1, 4, 4}));
  EXPECT_EQ(inner[2], (IntRect{58, 58, 4, 4}));
  EXPECT_EQ(inner[3], (IntRect{1, 58, 4, 4}));
  EXPECT_EQ(RoundedRing(10, 20, 64, 64, 2), (IntRect{12, 22, 59, 59}));
}

TEST(ColourFigure, RectanglesByFillInset) {
  struct Case { int32_t inset; int ring; IntRect gradient, square; } cases[] = {
      {0, 0, {10, 20, 29, 19}, {10, 20, 30, 20}},
      {1, 1, {11, 21, 27, 17}, {11, 21, 28, 18}},
      {2, 2, {12, 22, 25, 15}, {12, 22, 26, 16}},
      {3, 2, {12, 22, 25, 15}, {12, 22, 26, 16}},
      {4, -1, {10, 20, 30, 20}, {10, 20, 30, 20}},
      {-1, -1, {10, 20, 30, 20}, {10, 20, 30, 20}},
  };
  for (const Case& c : cases) {
    // RoundedFillRing keeps insets 0 to 2, lowers 3 to 2 and gives -1 for 4 or a negative inset,
    // where both rectangles are the full one. For ring r >= 0 the gradient rectangle is x + r, y +
    // r, w - 1 - 2r, h - 1 - 2r (inset 1 gives 11, 21, 27, 17), and the square one is w - 2r by h
    // - 2r (28 by 18).
    EXPECT_EQ(RoundedFillRing(c.inset), c.ring) << c.inset;
    EXPECT_EQ(RoundedGradientRect(10, 20, 30, 20, c.inset), c.gradient) << c.inset;
    EXPECT_EQ(SquareFillRect(10, 20, 30, 20, c.inset), c.square) << c.inset;
  }
}

TEST(Colour, ColorRefWithAlphaBecomesArgb) {
  // A COLORREF holds red in its low byte and blue in its third; the result swaps them and puts the
  // alpha on top, so 0x00332211 with 0xAA gives 0xAA112233.
  EXPECT_EQ(ColorRefToArgb(0x00332211, 0xAA), 0xAA112233u);
  EXPECT_EQ(ColorRefToArgb(0x00FFFFFF, 235), 0xEBFFFFFFu);
  EXPECT_EQ(ColorRefToArgb(0, 254), 0xFE000000u);
  EXPECT_EQ(ColorRefToArgb(0xFF0000FF, 0), 0x00FF0000u);  // the COLORREF's top byte is not colour
}

// ------------------------------------------------------------------ fonts

ByteVec Font(const ByteVec& face, std::vector<int32_t> values) {
  // A font container is the signature, the word 9, the face bytes, and then each value as a 0x7C
  // byte followed by a 32-bit word.
  ByteVec out(kContainerSignature.begin(), kContainerSignature.end());
  PutU32(out, 9);
  PutBytes(out, face);
  for (int32_t v : values) {
    out.push_back(0x7C);
    PutU32(out, uint32_t(v));
  }
  return out;
}

TEST(FontContainer, TitleFontIsSongTiWithAWhiteEffect) {
  // The face is the marker &#UnicodeEX; followed by decimal character references: 23435 is 0x5B8B
  // and 20307 is 0x4F53, the two code units expected in face.
  const ByteVec built = Font(Text("&#UnicodeEX;&#23435;&#20307;"), {12, 0, 254, 6, 0x00030004, 0x00FFFFFF, 235});
  // 79 bytes = 12 signature bytes + 4 for the word 9 + 28 face bytes + 7 values of 5 bytes each.
  ASSERT_EQ(built.size(), 79u);
  for (const ByteVec& value : {built, ReadAsset("title_font.bin")}) {
    // Values are read in order as size, style, text alpha, effect mode, effect parameters, effect
    // colour and effect alpha.
    FontSpec f = ParseFontContainer(value);
    EXPECT_EQ(f.builtin, 0);
    EXPECT_FALSE(f.faceIsAnsi);
    EXPECT_EQ(f.face, u"\u5B8B\u4F53");
    EXPECT_EQ(f.size, 12);
    EXPECT_EQ(f.style, 0);
    EXPECT_EQ(f.textAlpha, 254);
    EXPECT_EQ(f.effectMode, 6);
    EXPECT_EQ(f.effectParams, 0x00030004);
    EXPECT_EQ(f.effectColour, 0x00FFFFFFu);
    EXPECT_EQ(f.effectAlpha, 235);
    EXPECT_EQ(f.valueCount, 7);
  }
}

TEST(FontContainer, ValueRules) {
  struct Case {
    const char* name;
    ByteVec value;
    int builtin;
    std::u16string face;
    std::string ansi;
    int32_t size, style, alpha;
  } cases[] = {
      {"empty face", Font({}, {16, 1, 100, 0, 0, 0, 0}), 0, u"\u5B8B\u4F53", "", 16, 1, 100},
      {"size 0", Font(Text("Arial"), {0, 0, 254, 0, 0, 0, 0}), 0, u"", "Arial", 12, 0, 254},
      {"negative size", Font(Text("Arial"), {-4, 0, 254, 0, 0, 0, 0}), 0, u"", "Arial", 12, 0, 254},
      {"alpha 300", Font(Text("Arial"), {9, 2, 300, 0, 0, 0, 0}), 0, u"", "Arial", 9, 2, 254},
      {"alpha -5", Font(Text("Arial"), {9, 0, -5, 0, 0, 0, 0}), 0, u"", "Arial", 9, 0, 0},
      {"GBK face", Font({0xCB, 0xCE, 0xCC, 0xE5}, {12, 0, 254, 0, 0, 0, 0}), 0, u"", "\xCB\xCE\xCC\xE5", 12, 0, 254},
      {"malformed UnicodeEX is plain text", Font(Text("&#UnicodeEX;&#12x;"), {12, 0, 254, 0, 0, 0, 0}), 0, u"",
       "&#UnicodeEX;&#12x;", 12, 0, 254},
      {"UnicodeEX of a Latin name", Font(Text("&#UnicodeEX;&#65;&#66;"), {12, 0, 254, 0, 0, 0, 0}), 0, u"AB", "", 12, 0, 254},
      {"empty value", {}, 1, u"", "", 12, 0, 254},
      {"built-in 2", {2, 0, 0, 0}, 2, u"", "", 12, 0, 254},
      {"built-in 3", {3, 0, 0, 0}, 3, u"", "", 12, 0, 254},
      {"4 bytes that are not 1..3", {4, 0, 0, 0}, 0, u"\u5B8B\u4F53", "", 12, 0, 0},
      {"no values", Font(Text("Arial"), {}), 0, u"", "Arial", 12, 0, 0},
      {"signature only", ByteVec(kContainerSignature.begin(), kContainerSignature.end()), 0, u"\u5B8B\u4F53", "", 12, 0, 0},
  };
  // The cases show that an empty face gives the default face, a size of 0 or below becomes 12, and
  // text alpha is clamped to 0..254. A face that is not a well-formed UnicodeEX list stays as its
  // ANSI bytes. An empty value is built-in 1, and a 4-byte value of 2 or 3 is that built-in.
  // Values that supply no numbers leave text alpha 0 but size 12.
  for (const Case& c : cases) {
    FontSpec f = ParseFontContainer(c.value);
    EXPECT_EQ(f.builtin, c.builtin) << c.name;
    // For a built-in font the face and the values are not checked.
    if (c.builtin != 0) continue;
    EXPECT_EQ(f.faceIsAnsi, !c.ansi.empty()) << c.name;
    if (c.ansi.empty()) EXPECT_TRUE(f.face == c.face) << c.name;
    else EXPECT_EQ(f.faceAnsi, c.ansi) << c.name;
    EXPECT_EQ(f.size, c.size) << c.name;
    EXPECT_EQ(f.style, c.style) << c.name;
    EXPECT_EQ(f.textAlpha, c.alpha) << c.name;
  }
}

TEST(FontContainer, ValuesAreReadFromTheStartOfTheirPieces) {
  // A value holding the byte 0x7C cuts the text there: its own four bytes still
  // read whole, but the next value starts inside it and everything shifts.
  ByteVec value = Font(Text("F"), {0x7C0A, 1, 254, 0, 0, 0, 0});
  FontSpec f = ParseFontContainer(value);
  // 0x7C0A is stored as 0A 7C 00 00, so its second byte is taken as a separator and starts the
  // next piece.
  EXPECT_EQ(f.size, 0x7C0A);
  EXPECT_EQ(f.style, 0x017C0000);    // "00 00", the bar, then the style's first byte
  EXPECT_EQ(f.textAlpha, 1);          // the style
  EXPECT_EQ(f.effectMode, 254);       // the text alpha
  EXPECT_EQ(f.valueCount, 7);
  // A truncated container reads what is there and never past it.
  ByteVec cut = Font(Text("F"), {12, 1, 200});
  cut.resize(cut.size() - 2);
  FontSpec g = ParseFontContainer(cut);
  // The cut removes the last value's two high bytes, both zero, so the two bytes that remain still
  // read as 200 and the value counts.
  EXPECT_EQ(g.valueCount, 3);
  EXPECT_EQ(g.size, 12);
  EXPECT_EQ(g.style, 1);
  EXPECT_EQ(g.textAlpha, 200);
}

TEST(HostileInput, EveryPrefixOfTheProgramsContainersReadsSafely) {
  // Under the sanitizers: no read outside the value, whatever its length.
  for (const char* name : {"picture_skin.bin", "caption_buttons.bin", "title_font.bin"}) {
    const ByteVec full = ReadAsset(name);
    ASSERT_FALSE(full.empty()) << name;
    for (size_t n = 0; n <= full.size(); ++n) {
      std::vector<uint8_t> prefix(full.begin(), full.begin() + long(n));  // exact-size heap block
      SkinContainer c = ParseSkinContainer(prefix);
      for (const StateEntry& s : c.states) {
        if (!s.image.empty()) {
          // State images point into the value itself, so their span must lie within prefix.
          EXPECT_GE(s.image.data(), prefix.data());
          EXPECT_LE(s.image.data() + s.image.size(), prefix.data() + prefix.size());
        }
      }
      // These results are discarded; the calls exist only so that the sanitizers check their
      // reads.
      SplitContainers(prefix);
      ParseFontContainer(prefix);
    }
  }
  // A short value whose list totals claim gigabytes reads as a handful of items.
  ByteVec bomb(kContainerSignature.begin(), kContainerSignature.end());
  // After the word 5, each word claims close to 2^31 bytes while the whole value is only 32 bytes,
  // so list totals and item lengths must be clipped to the bytes present.
  PutU32(bomb, 5);
  PutU32(bomb, 0x7FFFFFFF);
  PutU32(bomb, 0x7FFFFFFF);
  PutU32(bomb, 0x7FFFFFF0);
  PutU32(bomb, 0x7FFFFFFF);
  EXPECT_LE(ParseSkinContainer(bomb).states.size(), 4u);
}

}  // namespace
}  // namespace uikit
