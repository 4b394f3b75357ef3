// Data type lookup by type number, packing of written values, handler resolution.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/type_lookup.h"
#include "runtime/unit_numbers.h"
#include "runtime/value_packing.h"

namespace {

// A block shaped like the program's: a core library of 51 types and a kit of 27.
struct TestBlock {
  // Both tables start zero-initialised, so only the names set in the constructor are non-empty;
  // lookup depends on the counts and table pointers, not on the names.
  rt::DataTypeRecord core[51]{};
  rt::DataTypeRecord kit[27]{};
  rt::LibraryRecord coreLib{};
  rt::LibraryRecord kitLib{};
  // The header reaches the libraries only through this list, so a test can blank one entry, as
  // SkipsNullLibrariesAndEmptyLists does, without touching the records.
  const rt::LibraryRecord* list[2] = {&coreLib, &kitLib};
  rt::DataBlockHeader header{};

  // Every pointer set here refers to this object's own members, so a TestBlock is used where it
  // was built and not copied.
  TestBlock() {
    coreLib.dataTypeCount = 51;
    coreLib.dataTypes = core;
    kitLib.dataTypeCount = 27;
    kitLib.dataTypes = kit;
    core[0].name = "窗口";
    kit[0].name = "窗口EX";
    kit[3].name = "图片框EX";
    header.libraryCount = 2;
    header.libraries = list;
  }
};

// A type number's high half is the library's 1-based position in the list, and its low half is the
// type's 1-based position in that library's table. For example, 0x0002001B is library 2 (the kit)
// and type 0x1B = 27, which is kit[26]. A half of 0, a half past its count, or any extra high bits
// (0x40010001, 0x80000301) finds nothing.
TEST(TypeLookup, FindsByLibraryAndTypePosition) {
  TestBlock b;
  struct Case {
    uint32_t type;
    const rt::LibraryRecord* library;
    const rt::DataTypeRecord* record;
  } cases[] = {
      {0x00010001, &b.coreLib, &b.core[0]},
      {0x00010033, &b.coreLib, &b.core[50]},  // the core library's last type
      {0x00020001, &b.kitLib, &b.kit[0]},
      {0x00020004, &b.kitLib, &b.kit[3]},
      {0x0002001B, &b.kitLib, &b.kit[26]},   // the kit's last type
      {0x00010034, nullptr, nullptr},         // one past the core library's table
      {0x0002001C, nullptr, nullptr},         // type 28: the kit has 27
      {0x00030001, nullptr, nullptr},         // there is no third library
      {0x00000001, nullptr, nullptr},         // library half 0
      {0x00020000, nullptr, nullptr},         // type half 0
      {0x0000FFFF, nullptr, nullptr},
      {0xFFFF0001, nullptr, nullptr},
      {0x00000000, nullptr, nullptr},
      {0x80000301, nullptr, nullptr},         // the run time's integer value type
      {0x80000004, nullptr, nullptr},         // its text value type
      {0x40010001, nullptr, nullptr},         // a top bit set over a valid number
      {0x3FFF0001, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // The result carries the type and its library and converts to true exactly when a type was
    // found.
    const auto found = rt::FindDataType(b.header, c.type);
    EXPECT_EQ(found.type, c.record) << std::hex << c.type;
    EXPECT_EQ(static_cast<bool>(found), c.record != nullptr) << std::hex << c.type;
    // The library is compared only on a hit, because a miss has no library to check.
    if (c.record) { EXPECT_EQ(found.library, c.library) << std::hex << c.type; }
  }
  // The returned pointer leads to the record itself, so its name is the one set in the
  // constructor.
  EXPECT_STREQ(rt::FindDataType(b.header, 0x00020004).type->name, "图片框EX");
}

// A null library entry does not shift the others: library 2 is still found at position 2 after
// entry 1 is blanked.
TEST(TypeLookup, SkipsNullLibrariesAndEmptyLists) {
  TestBlock b;
  b.list[0] = nullptr;
  EXPECT_FALSE(rt::FindDataType(b.header, 0x00010001));
  EXPECT_TRUE(rt::FindDataType(b.header, 0x00020001));
  b.kitLib.dataTypes = nullptr;
  EXPECT_FALSE(rt::FindDataType(b.header, 0x00020001));
  b.header.libraryCount = 0;
  b.header.libraries = nullptr;
  EXPECT_FALSE(rt::FindDataType(b.header, 0x00010001));
  // This overload takes the list and its count directly, and a null list finds nothing even with a
  // count of 2.
  EXPECT_FALSE(rt::FindDataType(nullptr, 2, 0x00010001));
}

// Integers pass through unchanged, and booleans become 1 for any non-zero input, including -1 and
// 0x100. Counts become 0 for any negative input, and both colours keep all 32 bits.
TEST(ValuePacking, PacksByValueType) {
  struct Case {
    int16_t type;
    int32_t in;
    int32_t out;
  } cases[] = {
      {rt::kValInteger, -5, -5},      {rt::kValInteger, INT32_MIN, INT32_MIN},
      {rt::kValBool, 0, 0},           {rt::kValBool, 1, 1},
      {rt::kValBool, -1, 1},          {rt::kValBool, 0x100, 1},
      {rt::kValCount, -1, 0},         {rt::kValCount, INT32_MIN, 0},
      {rt::kValCount, 0, 0},          {rt::kValCount, 77, 77},
      {rt::kValColour, -16777216, -16777216}, {rt::kValColour2, 0x00FF00, 0x00FF00},
  };
  for (const auto& c : cases) {
    const auto p = rt::PackValue(c.type, {c.in, nullptr, 0});
    ASSERT_TRUE(p) << c.type;
    EXPECT_EQ(p->valueType, c.type);
    EXPECT_EQ(p->integer, c.out) << c.type << " " << c.in;
    // Integer value types also get a non-null text pointer.
    ASSERT_NE(p->text, nullptr);
  }
}

// A missing text becomes an empty string, and a given text keeps the caller's pointer rather than
// a copy.
TEST(ValuePacking, TextsAndByteData) {
  static const char kText[] = "abc";
  for (int16_t type : {rt::kValText, rt::kValText2}) {
    const auto missing = rt::PackValue(type, {});
    ASSERT_TRUE(missing);
    ASSERT_NE(missing->text, nullptr);
    EXPECT_STREQ(missing->text, "");
    EXPECT_EQ(rt::PackValue(type, {0, kText, 0})->text, kText);
  }
  static const uint8_t kData[] = {1, 2, 3};
  for (int16_t type : {rt::kValPicture, rt::kValMusic, rt::kValMousePointer, rt::kValIcon, rt::kValBytes}) {
    const auto data = rt::PackValue(type, {0, kData, 3});
    ASSERT_TRUE(data) << type;
    EXPECT_EQ(data->bytes, kData);
    EXPECT_EQ(data->length, 3u);
    // A length without data gives no data at all.
    const auto none = rt::PackValue(type, {0, nullptr, 100});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->bytes, nullptr);
    EXPECT_EQ(none->length, 0u);
  }
  // Value types outside the known set give an empty result, whatever the input holds.
  for (int16_t unknown : {0, 1000, 1002, 1004, 1007, 1025, -1})
    EXPECT_FALSE(rt::PackValue(unknown, {1, kText, 1})) << unknown;
}

// An offset of 0xFFFFFFFF means no handler, and any other offset is added to the base, so 0x401000
// + 0x2F gives 0x40102F.
TEST(HandlerResolution, OffsetsCountFromTheBase) {
  EXPECT_FALSE(rt::ResolveHandler(0x401000, 0xFFFFFFFF).present);
  EXPECT_EQ(rt::ResolveHandler(0x401000, 0), (rt::HandlerRef{true, 0x401000}));
  EXPECT_EQ(rt::ResolveHandler(0x401000, 0x2F), (rt::HandlerRef{true, 0x40102F}));
}

}  // namespace
