#include <gtest/gtest.h>

#include "skin/own_data.h"
#include "tests/host/kit_own_data_builder.h"

namespace {

using namespace uikit;
using kit_test::Bytes;

// The program's own data: the generated file when present, else the same fields built here.
Bytes ProgramWindowExData() {
  if (auto f = kit_test::ReadFile(CROSSHAIR_SOURCE_DIR "/assets/generated/windowex_own_data.bin")) return *f;
  return kit_test::EncodeWindowEx(kit_test::ProgramWindowExFields(), 65343);
}

// Offset of field n in the program's data (the header included).
size_t WindowExFieldOffset(int n) {
  return kit_test::EncodeWindowEx(kit_test::ProgramWindowExFields(), 65343, 0, n - 1).size();
}

void ExpectField(const WindowExData& d, int f, const kit_test::WxField& want) {
  SCOPED_TRACE("field " + std::to_string(f));
  if (want.kind == kit_test::WxField::kI32 || want.kind == kit_test::WxField::kI16) {
    EXPECT_EQ(d.Int(f), want.kind == kit_test::WxField::kI16 ? int32_t(uint16_t(want.integer)) : want.integer);
  } else {
    EXPECT_EQ(d.fields[f].bytes, want.bytes);
  }
}

TEST(KitWindowExOwnData, ProgramBlockReadsEveryFieldToTheLastByte) {
  Bytes data = ProgramWindowExData();
  auto fields = kit_test::ProgramWindowExFields();
  // The generated block is exactly these fields behind a 65343 header.
  ASSERT_EQ(data, kit_test::EncodeWindowEx(fields, 65343));
  WindowExData d = ReadWindowExOwnData(data);
  EXPECT_TRUE(d.hasHeader);
  EXPECT_EQ(d.version, 65343u);
  EXPECT_EQ(d.tabPage, 0u);
  EXPECT_EQ(d.fieldsRead, 35);
  EXPECT_EQ(d.bytesRead, data.size());
  for (int f = 0; f < kWindowExFieldCount; ++f) ExpectField(d, f, fields[size_t(f)]);
  // The values the kit acts on, as the program's form holds them.
  EXPECT_EQ(uint32_t(d.Int(kWxColour1)), 0x96808080u);
  EXPECT_EQ(uint32_t(d.Int(kWxColour2)), 0x8CFFFFFFu);
  EXPECT_EQ(d.Bytes(kWxFrameSkin).size(), 4u);
  EXPECT_EQ(d.Bytes(kWxTitleFont).size(), 79u);
  EXPECT_TRUE(d.Bytes(kWxTitleText).empty());
  EXPECT_EQ(d.Int(kWxLayered), 1);
  EXPECT_EQ(d.Int(kWxSkinOpacity), 0);
  EXPECT_EQ(d.Int(kWxFadeInterval), 18);
}

TEST(KitWindowExOwnData, EmptyDataGivesKitDefaults) {
  WindowExData d = ReadWindowExOwnData({});
  EXPECT_FALSE(d.hasHeader);
  EXPECT_EQ(d.fieldsRead, 0);
  const std::pair<int, int32_t> ints[] = {
      {0, 3}, {1, int32_t(0x96808080u)}, {2, int32_t(0x8CFFFFFFu)}, {5, 0}, {7, 1}, {8, 1}, {9, 1},
      {10, 1}, {11, 1}, {12, 0}, {13, 0}, {14, 0}, {15, 255}, {17, 0}, {18, 1}, {19, 255},
      {20, -1}, {21, -1}, {22, -1}, {23, -1}, {27, 0}, {28, 18}, {31, 0}, {32, 0}, {33, 0}, {34, 0}};
  for (auto [f, v] : ints) EXPECT_EQ(d.Int(f), v) << "field " << f;
  EXPECT_EQ(d.fields[kWxFrameSkin].bytes, kit_test::I32Bytes(100));
  EXPECT_EQ(d.fields[kWxBodyPicture].bytes, kit_test::I32Bytes(100));
  EXPECT_EQ(std::string(d.fields[kWxTitleText].bytes.begin(), d.fields[kWxTitleText].bytes.end()), kKitTitleText);
}

TEST(KitWindowExOwnData, VersionSelectsFieldGroups) {
  auto fields = kit_test::ProgramWindowExFields();
  // Mark each later group so that a read value differs from what the reader gives unread fields.
  fields[20].integer = 7;
  fields[23].integer = 9;
  fields[25].bytes = {'t'};
  fields[28].integer = 40;
  fields[31].integer = 5;
  fields[34].integer = 1;
  struct Case {
    uint32_t version;
    int lastGroupField;  // fields stored: 0..19, 0..23, 0..33 or 0..34
    bool g20, g24, g34;  // groups expected to be read
  };
  const Case cases[] = {
      {65336, 19, false, false, false}, {65337, 23, true, false, false},
      {65339, 23, true, false, false},  {65340, 33, true, true, false},
      {65341, 34, true, true, true},    {69999, 34, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Bytes data = kit_test::EncodeWindowEx(fields, c.version, 0, c.lastGroupField);
    WindowExData d = ReadWindowExOwnData(data);
    EXPECT_TRUE(d.hasHeader);
    EXPECT_EQ(d.bytesRead, data.size());
    EXPECT_EQ(d.Int(kWxSkinOpacity), 0);
    EXPECT_EQ(d.Int(20), c.g20 ? 7 : -1);
    EXPECT_EQ(d.Int(23), c.g20 ? 9 : -1);
    EXPECT_EQ(d.Bytes(kWxLogo).size(), c.g24 ? fields[24].bytes.size() : 0u);
    std::string title(d.fields[kWxTitleText].bytes.begin(), d.fields[kWxTitleText].bytes.end());
    EXPECT_EQ(title, c.g24 ? "t" : kKitTitleText);
    EXPECT_EQ(d.Int(kWxFadeInterval), c.g24 ? 40 : 0);
    EXPECT_EQ(d.Int(kWxFrameSkinIndex), c.g24 ? 5 : 0);
    EXPECT_EQ(d.Int(kWxSubComponent), c.g34 ? 1 : 0);
  }
}

TEST(KitWindowExOwnData, NoHeaderReadsAllFieldsFromOffsetZero) {
  auto fields = kit_test::ProgramWindowExFields();
  // Without a header every group is read; the first word is field 0 itself.
  Bytes plain = kit_test::EncodeWindowEx(fields, std::nullopt);
  WindowExData d = ReadWindowExOwnData(plain);
  EXPECT_FALSE(d.hasHeader);
  EXPECT_EQ(d.version, 0u);
  EXPECT_EQ(d.fieldsRead, 35);
  EXPECT_EQ(d.bytesRead, plain.size());
  EXPECT_EQ(d.Int(kWxBorderType), 3);
  // A header word outside [65336, 70000) is field 0: the rest is misread, as it is stored.
  for (uint32_t v : {65335u, 70000u}) {
    Bytes data = kit_test::EncodeWindowEx(fields, v);
    WindowExData w = ReadWindowExOwnData(data);
    EXPECT_FALSE(w.hasHeader) << v;
    EXPECT_EQ(uint32_t(w.Int(kWxBorderType)), v);
    EXPECT_EQ(w.Int(kWxColour1), 0);  // the reserved word
  }
}

TEST(KitWindowExOwnData, CutShortStopsAtTheFirstFieldThatDoesNotFit) {
  Bytes full = ProgramWindowExData();
  struct Case {
    size_t length;
    int fieldsRead;
  };
  // Cuts inside field 0, inside the caption-button block (6), inside an i16 (7), inside
  // the title text (25: no NUL left) and one byte short of field 34.
  const Case cases[] = {{14, 0},
                        {12, 0},
                        {16, 1},
                        {WindowExFieldOffset(6) + 4 + 100, 6},
                        {WindowExFieldOffset(7) + 1, 7},
                        {WindowExFieldOffset(25), 25},
                        {full.size() - 1, 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Bytes data(full.begin(), full.begin() + std::ptrdiff_t(c.length));
    WindowExData d = ReadWindowExOwnData(data);
    EXPECT_EQ(d.fieldsRead, c.fieldsRead);
    EXPECT_LE(d.bytesRead, c.length);
    WindowExData defaults = WindowExKitDefaults();
    // The field where reading stopped keeps the value the reader gave it.
    int stop = c.fieldsRead;
    if (stop < 20) {
      EXPECT_EQ(d.fields[stop], defaults.fields[stop]);
    } else if (stop >= 26) {
      EXPECT_EQ(d.Int(stop), 0);
    }
  }
  // A count larger than what is left must not be taken (nor read past the end).
  Bytes huge = kit_test::Header(65343);
  kit_test::PutU32(huge, 3);
  kit_test::PutU32(huge, 0);
  kit_test::PutU32(huge, 0);
  kit_test::PutU32(huge, 0xFFFFFFF0u);
  WindowExData d = ReadWindowExOwnData(huge);
  EXPECT_EQ(d.fieldsRead, 3);
  EXPECT_EQ(d.fields[kWxFrameSkin].bytes, kit_test::I32Bytes(100));
}

TEST(KitWindowExOwnData, FadeIntervalOneOrTwoBecomesFifteen) {
  auto fields = kit_test::ProgramWindowExFields();
  for (auto [stored, read] : {std::pair{1, 15}, {2, 15}, {3, 3}, {0, 0}, {-5, -5}}) {
    fields[28].integer = stored;
    EXPECT_EQ(ReadWindowExOwnData(kit_test::EncodeWindowEx(fields, 65343)).Int(kWxFadeInterval), read) << stored;
  }
}

TEST(KitWindowExOwnData, I16IsTheLowHalfWithoutSign) {
  auto fields = kit_test::ProgramWindowExFields();
  fields[14].integer = -1;  // stored as FF FF
  EXPECT_EQ(ReadWindowExOwnData(kit_test::EncodeWindowEx(fields, 65343)).Int(kWxLayered), 0xFFFF);
}

// ---- PictureEx --------------------------------------------------------------------

kit_test::PictureFields ProgramPictureFields() {
  kit_test::PictureFields p;
  p.image = kit_test::AssetOr("crosshair.png", 1692, 0x44);
  p.skin = kit_test::ReadFile(CROSSHAIR_SOURCE_DIR "/assets/generated/picture_skin.bin")
               .value_or(kit_test::PictureSkinContainer());
  return p;
}

Bytes ProgramPictureData() {
  if (auto f = kit_test::ReadFile(CROSSHAIR_SOURCE_DIR "/assets/generated/picture_own_data.bin")) return *f;
  return kit_test::EncodePicture(ProgramPictureFields(), 65343);
}

TEST(KitPictureOwnData, ProgramBlockReadsEveryFieldToTheLastByte) {
  Bytes data = ProgramPictureData();
  kit_test::PictureFields p = ProgramPictureFields();
  ASSERT_EQ(data, kit_test::EncodePicture(p, 65343));
  const size_t imageSize = p.image.size(), skinAt = 30 + imageSize + 4;
  PictureExData d = ReadPictureExOwnData(data);
  EXPECT_TRUE(d.hasHeader);
  EXPECT_EQ(d.version, 65343u);
  EXPECT_EQ(d.tabPage, 0u);
  EXPECT_EQ(d.fieldsRead, 12);
  EXPECT_EQ(d.bytesRead, data.size());
  EXPECT_EQ(d.drawMode, 1);
  EXPECT_EQ(d.frameCount, 0);
  EXPECT_EQ(d.currentFrame, 1);
  EXPECT_EQ(d.animate, 0);
  EXPECT_EQ(d.image, p.image);
  EXPECT_EQ(d.skin.size(), 230u);
  EXPECT_EQ(d.skin, Bytes(data.begin() + std::ptrdiff_t(skinAt), data.begin() + std::ptrdiff_t(skinAt + 230)));
  EXPECT_EQ(d.pictureVisible, 1);
  EXPECT_EQ(d.opacity, 255);
  EXPECT_EQ(d.cornerRadius, 0);
  EXPECT_TRUE(d.cursorMaterial.empty());
  EXPECT_EQ(d.pictureDisabled, 0);
  EXPECT_EQ(d.skinSource, 0);
}

TEST(KitPictureOwnData, HeaderVersionBounds) {
  kit_test::PictureFields p;
  p.image = {1, 2, 3};
  p.skin = {4, 5};
  p.drawMode = 2;
  for (auto [version, header] : {std::pair{65336u, true}, {69999u, true}, {65335u, false}, {70000u, false},
                                 {0x80000000u, false}}) {
    SCOPED_TRACE(version);
    Bytes data = kit_test::EncodePicture(p, version);
    PictureExData d = ReadPictureExOwnData(data);
    EXPECT_EQ(d.hasHeader, header);
    if (header) {
      EXPECT_EQ(d.drawMode, 2);
      EXPECT_EQ(d.fieldsRead, 12);
      EXPECT_EQ(d.image, (Bytes{1, 2, 3}));
    } else {
      // Read from offset 0: the version word is the draw mode, the reserved word the frame count.
      EXPECT_EQ(uint32_t(d.drawMode), version);
      EXPECT_EQ(d.frameCount, 0);
    }
  }
  // The same fields without any header read alike.
  PictureExData plain = ReadPictureExOwnData(kit_test::EncodePicture(p, std::nullopt));
  EXPECT_FALSE(plain.hasHeader);
  EXPECT_EQ(plain.fieldsRead, 12);
  EXPECT_EQ(plain.drawMode, 2);
  EXPECT_EQ(plain.skinSource, 0);
}

TEST(KitPictureOwnData, CutShortLeavesLaterFieldsZero) {
  Bytes full = ProgramPictureData();
  const size_t img = ProgramPictureFields().image.size();
  const size_t skinEnd = 30 + img + 4 + 230;  // where picture visible begins
  struct Case {
    size_t length;
    int fieldsRead;
  };
  const Case cases[] = {
      {0, 0},            // empty: no defaults, everything 0
      {11, 2},           // too short for a header: read from 0, field 3 does not fit
      {12, 0},           // header only
      {25, 3},           // half of animate
      {29, 4},           // image count cut
      {30 + img, 4},      // image data ends at the block's end: no byte after it
      {30 + img - 1, 4},  // image data cut
      {skinEnd, 5},       // skin ends at the block's end
      {skinEnd + 1, 6},   // half of picture visible
      {skinEnd + 14, 10}, // cursor count 0 at the end: empty, read goes on, i16 does not fit
      {skinEnd + 19, 11}, // one byte short of skin source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Bytes data(full.begin(), full.begin() + std::ptrdiff_t(c.length));
    PictureExData d = ReadPictureExOwnData(data);
    EXPECT_EQ(d.fieldsRead, c.fieldsRead);
    if (c.fieldsRead <= 4) {
      EXPECT_TRUE(d.image.empty());
    }
    if (c.fieldsRead <= 5) {
      EXPECT_TRUE(d.skin.empty());
    }
    if (c.fieldsRead <= 6) {
      EXPECT_EQ(d.pictureVisible, 0);
    }
    if (c.fieldsRead <= 7) {
      EXPECT_EQ(d.opacity, 0);
    }
    if (c.fieldsRead <= 11) {
      EXPECT_EQ(d.skinSource, 0);
    }
  }
  // A count that runs past the end: empty, and nothing read beyond the block.
  Bytes huge = kit_test::Header(65343);
  for (int i = 0; i < 3; ++i) kit_test::PutU32(huge, 1);
  kit_test::PutU16(huge, 0);
  kit_test::PutU32(huge, 0xFFFFFFFFu);
  huge.push_back(9);
  PictureExData d = ReadPictureExOwnData(huge);
  EXPECT_EQ(d.fieldsRead, 4);
  EXPECT_TRUE(d.image.empty());
}

}  // namespace
