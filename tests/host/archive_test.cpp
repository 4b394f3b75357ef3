// The window-template archive: reading the start window's form, resolving handlers,
// refusing damaged archives, lookups and event sources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "forms/archive.h"
#include "forms/archive_writer.h"

namespace {

using forms::Archive;
using forms::Unit;
using forms::WindowTemplate;

// Unit numbers of the start window's three units as the form lays them out; kBase is the handler
// base handed to ReadArchive, and the expectations below show a binding's offset being added to
// it, so offset 0x2F resolves to kBase + 0x2F.
constexpr uint32_t kStartWindow = 0x52010001;
constexpr uint32_t kWindowUnit = 0x06010000;
constexpr uint32_t kPictureUnit = 0x16013DC2;
constexpr uint32_t kWindowExUnit = 0x16013DC1;
constexpr uintptr_t kBase = 0x00401000;

// Yields an empty vector when the file cannot be opened, which the form test turns into a failed
// assertion with a hint instead of a crash.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CROSSHAIR_SOURCE_DIR must be defined by the build; paths given here are relative to the source
// tree.
std::filesystem::path SourcePath(const char* relative) {
  return std::filesystem::path(CROSSHAIR_SOURCE_DIR) / relative;
}

// Little-endian read with no bounds check: callers must keep at + 4 within the vector.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// Overwrites four existing bytes in place, little-endian; it never grows the vector, so at + 4
// must already lie inside it.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The default mouse-pointer data is four zero bytes, the length the form carries;
// RefusesFieldsThatDoNotFit checks that the written length word is 4.
Unit MakeUnit(uint32_t number, uint32_t type, const char* name, int32_t l, int32_t t, int32_t w,
              int32_t h, uint32_t flags, std::vector<forms::EventBinding> events,
              std::vector<uint8_t> ownData) {
  Unit u;
  u.number = number;
  u.head.typeNumber = type;
  u.head.name = name;
  u.head.left = l;
  u.head.top = t;
  u.head.width = w;
  u.head.height = h;
  u.head.mousePointer = {0, 0, 0, 0};
  u.head.flags = flags;
  u.head.events = std::move(events);
  u.ownData = std::move(ownData);
  return u;
}

// The start window as the form describes it, with the given own data of the two kit units.
Archive StartWindowModel(std::vector<uint8_t> pictureOwn, std::vector<uint8_t> windowExOwn) {
  // These values are exactly what ReadsAsTabled expects to read back from the form, so
  // WriteArchive of this model can be compared byte for byte with the form.
  WindowTemplate w;
  w.number = kStartWindow;
  w.storedSlot = 0x026BFD60;
  w.carriedValue = 0x0262CFB0;
  w.handlerSetNumber = 0x19013DBD;
  // The window unit carries a single binding, event 0 at offset 0x2F, which FindHandler later
  // resolves to kBase + 0x2F.
  w.units.push_back(MakeUnit(kWindowUnit, 0x00010001, "", 50, 50, 377, 250, 1,
                             {{0, 0x2F, {}}}, {}));
  w.units.push_back(MakeUnit(kPictureUnit, 0x00020004, "图片框EX1", 144, 96, 64, 64, 0, {},
                             std::move(pictureOwn)));
  w.units.push_back(MakeUnit(kWindowExUnit, 0x00020001, "窗口EX1", 0, 0, 48, 48, 0, {},
                             std::move(windowExOwn)));
  Archive a;
  a.windows.push_back(std::move(w));
  return a;
}

// Deterministic filler: byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15, ...; the two
// own data blocks get different seeds, so a swapped or shifted read shows up as a mismatch.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// A small archive that uses every variable-length field: two windows, children, a
// longer mouse-pointer data, a tag, several bindings, own data, a menu item.
Archive RichModel() {
  Archive a = StartWindowModel({1, 2, 3}, {4, 5});
  WindowTemplate& w = a.windows[0];
  w.name = "win";
  w.comment = "c";
  w.units[1].head.comment = "note";
  w.units[1].head.tag = "tag";
  w.units[1].head.children = {kWindowExUnit, 0x16000001};
  // Six bytes instead of the default four, so the reader must honour the mouse-pointer length word
  // rather than assume a fixed size.
  w.units[1].head.mousePointer = {0xFF, 0xFF, 0xFF, 0xFF, 9, 9};
  // Offset 0xFFFFFFFF is the one that ResolvesHandlerOffsetsFromTheBase reads back as no handler,
  // so the round trip must keep it unresolved.
  w.units[1].head.events = {{1, 0, {}}, {2, 0xFFFFFFFF, {}}};
  Unit menu;
  menu.number = 0x26000010;
  // A menu item's body is written from rawBody as it stands; its head fields are not used.
  menu.isMenuItem = true;
  menu.rawBody = {7, 7, 7};
  w.units.push_back(menu);
  WindowTemplate second;
  second.number = 0x52010002;
  // A second window with a different number, so the table holds two entries and two records follow
  // it.
  second.units.push_back(MakeUnit(0x06010001, 0x00010001, "", 0, 0, 10, 10, 0, {}, {}));
  a.windows.push_back(second);
  return a;
}

// Checks the given fields and that every other head field keeps its default; the trace names the
// unit so a failure shows which of the three failed.
void ExpectHead(const Unit& u, uint32_t type, const std::string& name, int32_t l, int32_t t,
                int32_t w, int32_t h, uint32_t flags) {
  SCOPED_TRACE(name);
  EXPECT_EQ(u.head.typeNumber, type);
  EXPECT_EQ(u.head.eventSource, 0u);
  EXPECT_EQ(u.head.name, name);
  EXPECT_EQ(u.head.comment, "");
  EXPECT_EQ(u.head.objectSlot, 0u);
  EXPECT_EQ(u.head.cursorSlot, 0u);
  EXPECT_EQ(u.head.left, l);
  EXPECT_EQ(u.head.top, t);
  EXPECT_EQ(u.head.width, w);
  EXPECT_EQ(u.head.height, h);
  EXPECT_EQ(u.head.parent, 0u);
  EXPECT_TRUE(u.head.children.empty());
  EXPECT_EQ(u.head.mousePointer, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(u.head.tag, "");
  EXPECT_EQ(u.head.flags, flags);
  EXPECT_EQ(u.head.tabOrder, 0u);
  EXPECT_FALSE(u.isMenuItem);
}

TEST(StartWindowForm, ReadsAsTabled) {
  const auto form = ReadFile(SourcePath("forms/start_window.form"));
  ASSERT_FALSE(form.empty()) << "forms/start_window.form is missing: run assets/generate.py";
  const auto pictureOwn = ReadFile(SourcePath("assets/generated/picture_own_data.bin"));
  const auto windowExOwn = ReadFile(SourcePath("assets/generated/windowex_own_data.bin"));
  ASSERT_FALSE(pictureOwn.empty());
  ASSERT_FALSE(windowExOwn.empty());

  // ReadArchive returns an optional-like result: empty when the bytes are refused, otherwise the
  // windows plus endOffset, where reading stopped.
  const auto archive = forms::ReadArchive(form, kBase);
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->windows.size(), 1u);
  EXPECT_EQ(archive->endOffset, form.size()) << "the window record must end with the block";
  const WindowTemplate& w = archive->windows[0];
  EXPECT_EQ(w.number, kStartWindow);
  EXPECT_EQ(w.storedSlot, 0x026BFD60u);
  EXPECT_EQ(w.carriedValue, 0x0262CFB0u);
  EXPECT_EQ(w.handlerSetNumber, 0x19013DBDu);
  EXPECT_EQ(w.name, "");
  EXPECT_EQ(w.comment, "");
  ASSERT_EQ(w.units.size(), 3u);
  // Word 0 is the window table length (8 for one window), word 28 the unit count, word 32 the unit
  // list length, which runs from offset 36 to the end of the block.
  EXPECT_EQ(U32At(form, 0), 8u);
  EXPECT_EQ(U32At(form, 28), 3u);
  EXPECT_EQ(U32At(form, 32), form.size() - 36) << "unit list runs to the end of the block";

  const uint32_t numbers[] = {kWindowUnit, kPictureUnit, kWindowExUnit};
  // Record offsets count from the start of the record area: the window's record is 4 + 111 bytes,
  // so the picture starts at 115; its record is 4 + 112 + own data, e.g. 115 + 4 + 112 + 1976 =
  // 2207.
  const uint32_t offsets[] = {0, 115, static_cast<uint32_t>(115 + 4 + 112 + pictureOwn.size())};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.units[i].number, numbers[i]);
    EXPECT_EQ(w.units[i].recordOffset, offsets[i]);
    EXPECT_EQ(forms::FindUnit(w, numbers[i]), i);
  }
  ExpectHead(w.units[0], 0x00010001, "", 50, 50, 377, 250, 1);
  ExpectHead(w.units[1], 0x00020004, "图片框EX1", 144, 96, 64, 64, 0);
  ExpectHead(w.units[2], 0x00020001, "窗口EX1", 0, 0, 48, 48, 0);
  EXPECT_TRUE(w.units[0].ownData.empty());
  EXPECT_EQ(w.units[1].ownData, pictureOwn);
  EXPECT_EQ(w.units[2].ownData, windowExOwn);
  // The window unit's body is 111 bytes, which with its 4-byte length word puts the picture's
  // record at 115.
  EXPECT_EQ(forms::WriteUnitBody(w.units[0]).size(), 111u);

  ASSERT_EQ(w.units[0].head.events.size(), 1u);
  EXPECT_EQ(w.units[0].head.events[0].event, 0u);
  EXPECT_EQ(w.units[0].head.events[0].offset, 0x2Fu);
  // FindHandler takes a unit index and an event number; events 3 and 4 have no binding, so they
  // come back not present.
  EXPECT_EQ(forms::FindHandler(w, 0, 0), (rt::HandlerRef{true, kBase + 0x2F}));
  EXPECT_FALSE(forms::FindHandler(w, 0, 3).present);
  EXPECT_FALSE(forms::FindHandler(w, 0, 4).present);
  EXPECT_TRUE(w.units[1].head.events.empty());
  EXPECT_TRUE(w.units[2].head.events.empty());

  // The form carries what the builder makes from the same own data.
  EXPECT_EQ(forms::WriteArchive(StartWindowModel(pictureOwn, windowExOwn)), form);
}

TEST(StartWindowForm, LayoutOfTheFormWithTheOriginalOwnDataSizes) {
  // With own data of 1976 and 6326 bytes the block is 8707 bytes, records at 0, 115, 2207.
  const auto bytes = forms::WriteArchive(StartWindowModel(Pattern(1976, 1), Pattern(6326, 2)));
  // Worked size: 36 header bytes + 24 list bytes (3 numbers, 3 offsets) + records of 115, 4 + 2088
  // and 4 + 6436 = 8707; the list length at 32 is 8707 - 36 = 8671.
  ASSERT_EQ(bytes.size(), 8707u);
  EXPECT_EQ(U32At(bytes, 4), kStartWindow);
  EXPECT_EQ(U32At(bytes, 32), 8671u);
  // The offsets table follows the three unit numbers, starting at 36 + 12.
  EXPECT_EQ(U32At(bytes, 36 + 12), 0u);
  EXPECT_EQ(U32At(bytes, 36 + 16), 115u);
  EXPECT_EQ(U32At(bytes, 36 + 20), 2207u);
  // 60 = 36 + 24 is where the first record's length word sits; each body length adds the unit's
  // own data to its head, 2088 = 112 + 1976 and 6436 = 110 + 6326.
  EXPECT_EQ(U32At(bytes, 60), 111u);           // the window's body length
  EXPECT_EQ(U32At(bytes, 60 + 115), 2088u);    // the picture control's
  EXPECT_EQ(U32At(bytes, 60 + 2207), 6436u);   // the window-skin control's
  const auto archive = forms::ReadArchive(bytes, kBase);
  ASSERT_TRUE(archive);
  const auto& units = archive->windows[0].units;
  EXPECT_EQ(units[1].ownData, Pattern(1976, 1));
  EXPECT_EQ(units[2].ownData, Pattern(6326, 2));
  EXPECT_EQ(archive->endOffset, bytes.size());
}

TEST(Archive, ResolvesHandlerOffsetsFromTheBase) {
  struct Case {
    uint32_t offset;
    rt::HandlerRef expected;
  } cases[] = {
      {0xFFFFFFFF, {}},
      {0, {true, kBase}},
      {0x2F, {true, kBase + 0x2F}},
      {0xFFFFFFFE, {true, static_cast<uintptr_t>(kBase + 0xFFFFFFFEu)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Archive model = StartWindowModel({}, {});
    // The single binding is replaced so that event 5 carries the offset under test, both in the
    // head and through FindHandler.
    model.windows[0].units[0].head.events = {{5, c.offset, {}}};
    const auto archive = forms::ReadArchive(forms::WriteArchive(model), kBase);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->windows[0].units[0].head.events[0].handler, c.expected);
    EXPECT_EQ(forms::FindHandler(archive->windows[0], 0, 5), c.expected);
  }
  // A handler base of 0 with offset 0 is still a handler, not "none".
  const auto atZero = forms::ReadArchive(forms::WriteArchive(StartWindowModel({}, {})), 0);
  ASSERT_TRUE(atZero);
  // With base 0, offset 0x2F resolves to address 0x2F and stays present, so a zero address alone
  // never means "none".
  EXPECT_EQ(forms::FindHandler(atZero->windows[0], 0, 0), (rt::HandlerRef{true, 0x2F}));
}

TEST(Archive, RoundTripsEveryField) {
  const Archive model = RichModel();
  const auto bytes = forms::WriteArchive(model);
  const auto archive = forms::ReadArchive(bytes, kBase);
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->windows.size(), 2u);
  // Writing the read archive again must give the same bytes, which shows that every field of
  // RichModel survived the read.
  EXPECT_EQ(forms::WriteArchive(*archive), bytes);
  const Unit& picture = archive->windows[0].units[1];
  EXPECT_EQ(picture.head.children, (std::vector<uint32_t>{kWindowExUnit, 0x16000001}));
  EXPECT_EQ(picture.head.mousePointer.size(), 6u);
  EXPECT_EQ(picture.head.tag, "tag");
  EXPECT_EQ(picture.head.comment, "note");
  EXPECT_EQ(picture.ownData, (std::vector<uint8_t>{1, 2, 3}));
  const Unit& menu = archive->windows[0].units[3];
  EXPECT_TRUE(menu.isMenuItem);
  EXPECT_EQ(menu.rawBody, (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(archive->windows[1].name, "");
  EXPECT_EQ(archive->windows[0].name, "win");
  EXPECT_EQ(archive->endOffset, bytes.size());
}

TEST(Archive, EmptyBlockHasNoWindows) {
  // A block of zero bytes is read successfully as an archive with no windows rather than refused.
  const auto archive = forms::ReadArchive({}, kBase);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->windows.empty());
  EXPECT_EQ(forms::FindWindowTemplate(*archive, kStartWindow), nullptr);
}

TEST(Archive, EveryTruncationFailsCleanly) {
  const auto bytes = forms::WriteArchive(RichModel());
  // n starts at 1 because the empty prefix is a valid, windowless archive; every longer proper
  // prefix must be refused.
  for (size_t n = 1; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);  // exact size for ASan
    EXPECT_FALSE(forms::ReadArchive(cut, kBase)) << "prefix of " << n << " bytes";
  }
}

TEST(Archive, BytesAfterTheLastWindowAreLeftUnread) {
  auto bytes = forms::WriteArchive(RichModel());
  const size_t end = bytes.size();
  // A trailing byte is not part of any window; endOffset still points at the last window's end,
  // not at the end of the input.
  bytes.push_back(0xAB);
  const auto archive = forms::ReadArchive(bytes, kBase);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->endOffset, end);
}

// The window count is the table length divided by 8, rounded down; the rest of the
// table is not read and the records follow it.
TEST(Archive, WindowTableLengthIsRoundedDownToWholeWindows) {
  const auto good = forms::WriteArchive(StartWindowModel({}, {}));
  const auto plain = forms::ReadArchive(good, kBase);
  ASSERT_TRUE(plain);
  for (uint32_t extra = 1; extra < 8; ++extra) {
    auto bytes = good;
    // Raises the table length to 9..15 while one window still fits; the extra bytes are inserted
    // at 12, right after the length word and the 8-byte entry, so every later offset and endOffset
    // move by extra.
    PutU32(bytes, 0, 8 + extra);
    bytes.insert(bytes.begin() + 12, extra, 0xEE);
    const auto archive = forms::ReadArchive(bytes, kBase);
    ASSERT_TRUE(archive) << "length " << 8 + extra;
    ASSERT_EQ(archive->windows.size(), 1u);
    EXPECT_EQ(archive->windows[0].number, plain->windows[0].number);
    EXPECT_EQ(archive->windows[0].storedSlot, plain->windows[0].storedSlot);
    EXPECT_EQ(archive->windows[0].name, plain->windows[0].name);
    EXPECT_EQ(archive->windows[0].units.size(), plain->windows[0].units.size());
    EXPECT_EQ(archive->endOffset, plain->endOffset + extra);
  }
  // Fewer than 8 bytes: no window at all.
  const std::vector<uint8_t> short_table = {5, 0, 0, 0, 1, 2, 3, 4, 5};
  // A table length of 5 holds no whole window; the 5 bytes are skipped and endOffset is 4 + 5 = 9.
  const auto none = forms::ReadArchive(short_table, kBase);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->windows.empty());
  EXPECT_EQ(none->endOffset, short_table.size());
}

// Damaged fields of the start window's archive (all own data empty): offsets in the block.
TEST(Archive, RefusesFieldsThatDoNotFit) {
  const auto good = forms::WriteArchive(StartWindowModel({}, {}));
  ASSERT_TRUE(forms::ReadArchive(good, kBase));
  const size_t list = 36;            // the unit list's first byte
  const size_t records = list + 24;  // the first record
  const size_t body0 = records + 4;  // the window's body
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"window table longer than the block", 0, 0xFFFFFFF8},
      {"window name count past the end", 20, 0x7FFFFFFF},
      {"unit count too large for the list", 28, 0x20000000},
      {"unit count of all ones", 28, 0xFFFFFFFF},
      {"unit list longer than the block", 32, static_cast<uint32_t>(good.size())},
      {"record offset outside the list", list + 16, 0x10000},
      {"record offset at the list's end", list + 16, static_cast<uint32_t>(good.size() - records)},
      {"body longer than the list", records, 0xFFFF},
      {"child count of all ones", body0 + 24 + 2 + 4 + 16 + 4 + 4, 0xFFFFFFFF},
      {"mouse-pointer length past the body", body0 + 24 + 2 + 4 + 16 + 4 + 4 + 4, 200},
      {"binding count past the body", body0 + 24 + 2 + 36 + 4 + 1 + 12, 0x10000000},
  };
  // Each case corrupts one word in a fresh copy of the good archive, so a refusal can only come
  // from that field.
  for (const auto& c : cases) {
    auto bad = good;
    PutU32(bad, c.at, c.value);
    EXPECT_FALSE(forms::ReadArchive(bad, kBase)) << c.what;
  }
  // Sanity of the offsets used above: they hold the values the form gives them.
  EXPECT_EQ(U32At(good, body0 + 24 + 2 + 4 + 16 + 4 + 4), 0u);      // child count
  EXPECT_EQ(U32At(good, body0 + 24 + 2 + 4 + 16 + 4 + 4 + 4), 4u);  // mouse-pointer length
  EXPECT_EQ(U32At(good, body0 + 24 + 2 + 36 + 4 + 1 + 12), 1u); // binding count
}

// One window whose `unitCount` menu items all point at one record of `bodySize` bytes, and
// whose list ends with `slack` bytes that no record uses.
std::vector<uint8_t> SharedRecordArchive(uint32_t unitCount, uint32_t bodySize, uint32_t slack) {
  // Every unit's record offset is 0, so all of them point at the one record; the list length is 8
  // per unit for numbers and offsets, plus the record's length word, body and slack, e.g. 2 units,
  // body 100, no slack: 120.
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(8), put(kStartWindow), put(0);  // window table
  put(0), put(0), put(0), put(0);     // carried value, handler set, empty name and comment
  put(unitCount);
  put(8 * unitCount + 4 + bodySize + slack);
  // Menu-item numbers, so each body is kept raw and never parsed as a head; the 0x5A filler is
  // then a valid body.
  for (uint32_t i = 0; i < unitCount; ++i) put(0x26000001 + i);
  for (uint32_t i = 0; i < unitCount; ++i) put(0);
  put(bodySize);
  b.resize(b.size() + bodySize + slack, 0x5A);
  return b;
}

TEST(Archive, RecordsSharedByUnitsAreRefusedBeforeTheyAreCopied) {
  // Each unit copies its record: shared records would make the copies grow with the square
  // of the unit count (a 1 MB archive asks for gigabytes). The records of a list may
  // together take no more than the list holds.
  struct Case {
    const char* what;
    uint32_t units, body, slack;
    bool reads;
  } cases[] = {
      {"one unit, its own record", 1, 100, 0, true},
      {"two units, one record", 2, 100, 0, false},
      {"two units, one record, room for a second one left unused", 2, 100, 104, true},
      {"two units, one record, one byte short of room for both", 2, 100, 103, false},
      {"1 MB: 64 units share a record of 1 MB", 64, 1u << 20, 0, false},
      {"1 MB: 131072 units share a record of 4 bytes", 131072, 4, 0, false},
  };
  for (const auto& c : cases) {
    const auto bytes = SharedRecordArchive(c.units, c.body, c.slack);
    const auto archive = forms::ReadArchive(bytes, kBase);
    EXPECT_EQ(archive.has_value(), c.reads) << c.what;
    if (!archive) continue;
    size_t copied = 0;
    // Each unit holds its own copy of the shared body, so the total is units times body size, e.g.
    // 1 * 100.
    for (const Unit& u : archive->windows.at(0).units) copied += u.rawBody.size();
    EXPECT_EQ(copied, size_t(c.units) * c.body) << c.what;
  }
}

TEST(Archive, RefusesATextWithoutItsTerminator) {
  // A unit name that runs to the end of its body, in a block that has further bytes
  // behind the body: the reader must stop at the body's end, not at the next NUL.
  Archive model = StartWindowModel({}, {});
  model.windows[0].units[1].head.name = "abc";
  auto bytes = forms::WriteArchive(model);
  // The picture's body starts after the window's record (4 + 111) and its own length word (4);
  // setting the length to 24 + 3 ends the body right after "abc", so the only NUL lies just
  // outside it.
  const size_t records = 36 + 24;
  const size_t body1 = records + 4 + 111 + 4;
  ASSERT_EQ(U32At(bytes, records + 4 + 111), 106u);  // the picture unit's body length
  PutU32(bytes, records + 4 + 111, 24 + 3);           // body ends right after "abc"
  EXPECT_EQ(bytes[body1 + 24 + 3], 0);                // the NUL that lies outside the body
  EXPECT_FALSE(forms::ReadArchive(bytes, kBase));
}

TEST(Archive, FindsOnlyValidNumbersAndTheFirstOfEqualOnes) {
  Archive model = StartWindowModel({}, {});
  auto& units = model.windows[0].units;
  // A second unit with the picture's number but another type and name, appended after the first:
  // FindUnit must still answer index 1.
  units.push_back(MakeUnit(kPictureUnit, 0x00020001, "second", 1, 2, 3, 4, 0, {}, {}));
  for (uint32_t invalid : {0x00000000u, 0x00013DC2u, 0x06000000u, 0xF0FFFFFFu})
    units.push_back(MakeUnit(invalid, 0x00020001, "x", 0, 0, 0, 0, 0, {}, {}));
  // A second window with the same number, told apart by carriedValue 99, so the lookup shows which
  // of the two it returns.
  WindowTemplate dup = model.windows[0];
  dup.carriedValue = 99;
  model.windows.push_back(dup);
  const auto archive = forms::ReadArchive(forms::WriteArchive(model), kBase);
  ASSERT_TRUE(archive);

  const WindowTemplate* w = forms::FindWindowTemplate(*archive, kStartWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->carriedValue, 0x0262CFB0u) << "the first window of a number is found";
  EXPECT_EQ(forms::FindWindowTemplate(*archive, 0x52010002), nullptr);
  EXPECT_EQ(forms::FindUnit(*w, kWindowUnit), 0) << "bits 28-31 of 0 do not matter";
  EXPECT_EQ(forms::FindUnit(*w, kPictureUnit), 1);
  // A valid number that no unit carries gives -1, as do the invalid numbers appended above.
  EXPECT_EQ(forms::FindUnit(*w, 0x16013DC3), -1);
  for (uint32_t invalid : {0x00000000u, 0x00013DC2u, 0x06000000u, 0xF0FFFFFFu})
    EXPECT_EQ(forms::FindUnit(*w, invalid), -1) << std::hex << invalid;

  struct Case {
    uint32_t number;
    bool findable;
  } numbers[] = {{0x52010001, true}, {0x06010000, true}, {0x01000001, true},
                 {0x00FFFFFF, false}, {0x0F000000, false}, {0xF0000001, false},
                 {0xFFFFFFFF, true}, {0, false}};
  for (const auto& c : numbers) EXPECT_EQ(rt::IsFindableNumber(c.number), c.findable) << std::hex << c.number;
}

TEST(Archive, MenuItemRecordsAreKeptWhole) {
  struct Case {
    uint32_t number;
    bool menu;
  } cases[] = {{0x26000001, true}, {0x2F000001, false}, {0x36000001, false}, {0x06000001, false}};
  for (const auto& c : cases) EXPECT_EQ(rt::IsMenuItemNumber(c.number), c.menu) << std::hex << c.number;

  // A menu item's body is not a unit head: any bytes, even too few for a head, read.
  Archive model = StartWindowModel({}, {});
  Unit menu;
  menu.number = 0x26000001;
  menu.isMenuItem = true;
  // Five bytes, fewer than any unit head needs, yet they read because the body is kept whole.
  menu.rawBody = {0xFF, 0xFF, 0xFF, 0xFF, 1};
  model.windows[0].units.push_back(menu);
  model.windows[0].units[0].head.eventSource = 0x26000001;  // ignored: not the same kind
  const auto archive = forms::ReadArchive(forms::WriteArchive(model), kBase);
  ASSERT_TRUE(archive);
  const WindowTemplate& w = archive->windows[0];
  EXPECT_TRUE(w.units[3].isMenuItem);
  EXPECT_EQ(w.units[3].rawBody, menu.rawBody);
  // A menu item has no event source and no handler; unit 0 points its source at a menu item, which
  // is not followed, so it resolves to itself.
  EXPECT_EQ(forms::EventSourceUnit(w, 3), -1);
  EXPECT_FALSE(forms::FindHandler(w, 3, 0).present);
  EXPECT_EQ(forms::EventSourceUnit(w, 0), 0);
  EXPECT_EQ(forms::FindHandler(w, 0, 0), (rt::HandlerRef{true, kBase + 0x2F}));
}

TEST(Archive, FollowsEventSourcesOfTheSameType) {
  // Units 1..4 of one type; each case sets their event sources and asks whose bindings
  // unit 1 uses. Unit 5 is of another type.
  constexpr uint32_t kType = 0x00020004;
  // n[0] is the window unit left by resize(1), so n[i] is the number of unit i for i = 1..5.
  const uint32_t n[] = {kWindowUnit, 0x16000001, 0x16000002, 0x16000003, 0x16000004, 0x16000005};
  struct Case {
    const char* what;
    uint32_t sources[6];
    int expected;
  } cases[] = {
      {"no source", {0, 0, 0, 0, 0, 0}, 1},
      {"one step", {0, n[2], 0, 0, 0, 0}, 2},
      {"a chain", {0, n[2], n[3], n[4], 0, 0}, 4},
      {"a missing unit stops the chain", {0, n[2], 0x16000099, 0, 0, 0}, 2},
      {"another type stops the chain", {0, n[2], n[5], 0, 0, 0}, 2},
      {"an invalid number stops the chain", {0, n[2], 0x00000007, 0, 0, 0}, 2},
      {"a self reference", {0, n[1], 0, 0, 0, 0}, 1},
      {"a cycle", {0, n[2], n[3], n[1], 0, 0}, 3},
      {"a cycle behind a chain", {0, n[2], n[3], n[4], n[3], 0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Archive model = StartWindowModel({}, {});
    auto& units = model.windows[0].units;
    units.resize(1);
    for (int i = 1; i <= 5; ++i) {
      // Unit i binds event 7 at offset 0x100 * i, so the handler found names the unit whose
      // bindings were used; unit 5 has another type.
      units.push_back(MakeUnit(n[i], i == 5 ? 0x00020001 : kType, "u", 0, 0, 1, 1, 0,
                               {{7, static_cast<uint32_t>(0x100 * i), {}}}, {}));
      units.back().head.eventSource = c.sources[i];
    }
    const auto archive = forms::ReadArchive(forms::WriteArchive(model), kBase);
    ASSERT_TRUE(archive);
    const WindowTemplate& w = archive->windows[0];
    // Example: in "a cycle" the sources run 1 to 2, 2 to 3, 3 back to 1; the walk stops at 3, the
    // last unit before a repeat, and the handler is kBase + 0x300.
    EXPECT_EQ(forms::EventSourceUnit(w, 1), c.expected);
    EXPECT_EQ(forms::FindHandler(w, 1, 7), (rt::HandlerRef{true, kBase + 0x100u * c.expected}));
    // No unit binds event 8, so whichever unit the walk ends at, nothing is found.
    EXPECT_FALSE(forms::FindHandler(w, 1, 8).present);
  }
  const auto archive = forms::ReadArchive(forms::WriteArchive(StartWindowModel({}, {})), kBase);
  // Index -1 and index 3 (the model has three units) are both out of range and give -1.
  EXPECT_EQ(forms::EventSourceUnit(archive->windows[0], -1), -1);
  EXPECT_EQ(forms::EventSourceUnit(archive->windows[0], 3), -1);
  EXPECT_FALSE(forms::FindHandler(archive->windows[0], 3, 0).present);
}

}  // namespace
