// The program data block as the program carries it: header, constants, declared
// functions, support libraries, data type records and their property descriptors, the
// service table, the embedded archive and the handler base.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/archive.h"
#include "overlay/program.h"
#include "overlay/program_data.h"
#include "runtime/abi.h"
#include "runtime/services.h"
#include "runtime/type_lookup.h"
#include "skin/uikit.h"

namespace {

// Hands back a reference to the global block itself, so every test reads the very bytes the
// program carries, with no copy.
const rt::DataBlockHeader& Block() { return kProgramDataBlock; }

// An address passes only when its two low bits are zero, a multiple of 4: 0x1004 passes and 0x1006
// fails.
bool AlignedTo4(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }

TEST(ProgramData, HeaderPointsAtTheBlocksParts) {
  const auto& b = Block();
  EXPECT_EQ(b.runMode, 3u);
  EXPECT_EQ(b.reserved, 0u);
  EXPECT_EQ(b.unitSerialBase, 105832u);
  EXPECT_EQ(b.handlerBase, static_cast<const void*>(overlay_HandlerBase));
  EXPECT_EQ(b.constants, kConstantBlock);
  EXPECT_EQ(b.constantsLength, 77u);
  EXPECT_EQ(b.archive, overlay_WindowArchive);
  EXPECT_EQ(b.archiveLength, overlay_WindowArchiveLength);
  EXPECT_EQ(b.libraryCount, 2u);
  EXPECT_EQ(b.libraries, overlay_SupportLibraries);
  EXPECT_EQ(b.declaredCount, 2u);
  EXPECT_EQ(b.libraryFiles, overlay_DeclaredLibraryFiles);
  EXPECT_EQ(b.functionNames, overlay_DeclaredFunctionNames);
  // The header, the library list, the first library's data type records, the service table and the
  // archive must each start on a 4-byte boundary.
  EXPECT_TRUE(AlignedTo4(&b));
  EXPECT_TRUE(AlignedTo4(b.libraries));
  EXPECT_TRUE(AlignedTo4(b.libraries[0]->dataTypes));
  EXPECT_TRUE(AlignedTo4(&kServiceTable));
  EXPECT_TRUE(AlignedTo4(b.archive));
}

// Only 32-bit builds can run this check, since the 13 words are compared as 32-bit values.
TEST(ProgramData, HeaderIsThirteen32BitWords) {
#if defined(__i386__)
  // The header as the data block lays it down: 52 bytes, every address a 32-bit word.
  uint32_t words[13];
  // Copies the header's first 52 bytes (13 words of 4 bytes), so that each field is checked at its
  // place in the layout and not through the struct's field names.
  std::memcpy(words, &kProgramDataBlock, sizeof words);
  const auto address = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
  const uint32_t expected[13] = {3, 0, 105832, address(overlay_HandlerBase), address(kConstantBlock), 77,
                                 address(overlay_WindowArchive), overlay_WindowArchiveLength, 2,
                                 address(overlay_SupportLibraries), 2, address(overlay_DeclaredLibraryFiles),
                                 address(overlay_DeclaredFunctionNames)};
  // Each word must match in order, and the message names the first index that differs.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
#else
  GTEST_SKIP() << "32-bit only: the 64-bit test build lays addresses down as 8-byte words";
#endif
}

// Each listed part, from the header to the declared library file texts, is looked up with
// VirtualQuery, and its page must carry none of the writable protections, so that a stray write to
// the block faults and cannot change it.
TEST(ProgramData, BlockLiesInReadOnlyMemory) {
  const void* parts[] = {&kProgramDataBlock, kConstantBlock, overlay_WindowArchive,
                         &kServiceTable, overlay_SupportLibraries, Block().libraries[0],
                         Block().libraries[1]->dataTypes, overlay_DeclaredLibraryFiles};
  for (const void* p : parts) {
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(VirtualQuery(p, &info, sizeof info), 0u);
    EXPECT_EQ(info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE), 0u) << p;
  }
}

// The embedded archive must equal the form file's bytes one for one.
TEST(ProgramData, EmbeddedArchiveIsTheStartWindowForm) {
  std::ifstream in(std::string(CROSSHAIR_SOURCE_DIR) + "/forms/start_window.form", std::ios::binary);
  // Reads the whole form file as raw bytes; a file that fails to open gives an empty vector, which
  // the next line stops on.
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(Block().archiveLength, file.size());
  EXPECT_EQ(std::memcmp(Block().archive, file.data(), file.size()), 0);
}

// The two doubles sit at bytes 61 and 69 of the constants, straight after the 60-byte message and
// its terminator.
TEST(ProgramData, ConstantsAreReadInPlace) {
  double two, thirtyTwo;
  // memcpy reads the value whatever the alignment; offset 61 is not a multiple of 8, as the last
  // check below confirms, so a plain double load there would be unaligned.
  std::memcpy(&two, Block().constants + 61, 8);
  std::memcpy(&thirtyTwo, Block().constants + 69, 8);
  EXPECT_EQ(two, 2.0);
  EXPECT_EQ(thirtyTwo, 32.0);
  EXPECT_EQ(overlay::ConstantDouble(overlay::kTwoAt), 2.0);
  EXPECT_EQ(overlay::ConstantDouble(overlay::kThirtyTwoAt), 32.0);
  EXPECT_NE(reinterpret_cast<uintptr_t>(Block().constants + 61) % 8, 0u);

  const char* message = reinterpret_cast<const char*>(Block().constants);
  EXPECT_EQ(std::strlen(message), 60u);
  // The start message as code page 936 gives it.
  wchar_t wide[64] = {};
  // With a length of -1 the count includes the terminator: the 60 bytes hold 28 two-byte
  // characters and four single-byte line-break bytes, 32 characters in all, so 33.
  // MB_ERR_INVALID_CHARS makes any bad byte fail the call instead of being replaced.
  ASSERT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, message, -1, wide, 64), 33);
  EXPECT_STREQ(wide, L"本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！");
}

// Both declared functions name the same file, yet each must point at text of its own, and each
// name must resolve in that library when it is loaded.
TEST(ProgramData, DeclaredFunctionsHaveTextsOfTheirOwnAndExist) {
  const auto& b = Block();
  const char* files[] = {"user32.dll", "user32.dll"};
  const char* names[] = {"SetWindowPos", "SetForegroundWindow"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(b.libraryFiles[i], files[i]);
    EXPECT_STREQ(b.functionNames[i], names[i]);
    HMODULE module = LoadLibraryA(b.libraryFiles[i]);
    // Loading must succeed before GetProcAddress runs, and FreeLibrary releases the reference that
    // the load took.
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, b.functionNames[i]), nullptr) << names[i];
    FreeLibrary(module);
  }
  // Compares the pointers, not the strings: equal texts stored once would fail here.
  EXPECT_NE(b.libraryFiles[0], b.libraryFiles[1]);
}

// Checks both support library records against one table of expected values, and then the core
// library's command routines in order.
TEST(ProgramData, SupportLibraryRecords) {
  const rt::LibraryRecord& core = *Block().libraries[0];
  const rt::LibraryRecord& kit = *Block().libraries[1];
  struct Case {
    const rt::LibraryRecord& lib;
    uint32_t major, minor, build;
    const char* name;
    uint32_t types, commands;
    rt::NotifyRoutine notify;
  } cases[] = {
      {core, 5, 3, 64, "窗体运行核心库", 51, 4, rt::CoreNotify},
      {kit, 201702, 27, 1, "UIKIT界面库", 27, 0, uikit::ProcessNotifyLib},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records carry the same format tag and a non-empty identifier, whatever their versions.
    EXPECT_EQ(c.lib.formatTag, 20000101u);
    ASSERT_NE(c.lib.identifier, nullptr);
    EXPECT_GT(std::strlen(c.lib.identifier), 0u);
    EXPECT_EQ(c.lib.majorVersion, c.major);
    EXPECT_EQ(c.lib.minorVersion, c.minor);
    EXPECT_EQ(c.lib.build, c.build);
    EXPECT_STREQ(c.lib.name, c.name);
    EXPECT_EQ(c.lib.dataTypeCount, c.types);
    EXPECT_EQ(c.lib.commandCount, c.commands);
    EXPECT_EQ(c.lib.notify, c.notify);
  }
  const rt::CommandRoutine commands[] = {rt::CommandMessageBox, rt::CommandScreenWidth,
                                         rt::CommandScreenHeight, rt::CommandWindowHandle};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(core.commands[i], commands[i]) << i;
  // The second library declares no commands, so its command table pointer is null.
  EXPECT_EQ(kit.commands, nullptr);
}

// One expected data type: codesFrom8 gives the value types of properties 8 onward, and flagsFrom8
// the flags of those properties unless they are listed as exceptions.
struct TypeCase {
  uint32_t type;
  const char* name;
  const char* englishName;
  uint32_t stateWord;
  rt::InterfaceRoutine interfaceRoutine;
  std::vector<int16_t> codesFrom8;
  uint16_t flagsFrom8;
  std::vector<int> flagsExceptions;  // properties whose flags are 0x8001
};

// The property counts that follow are 8 plus the listed codes: window 8 + 24 = 32, WindowEx 8 + 35
// = 43, PictureEx 8 + 12 = 20.
const TypeCase kTypes[] = {
    {0x00010001, "窗口", "window", 0x800000D0, rt::WindowTypeInterface,
     {1005, 1006, 1017, 1009, 1006, 1012, 1006, 1003, 1003, 1003, 1006, 1003,
      1010, 1003, 1003, 1003, 1016, 1001, 1003, 1003, 1006, 1003, 1003, 1005},
     0x8000, {12, 14, 16, 17, 24, 25}},
    {0x00020001, "窗口EX", "WindowEx", 0x000080C0, uikit::WindowExInterface,
     {1001, 1001, 1001, 1024, 1024, 1001, 1024, 1003, 1003, 1003, 1003, 1001,
      1003, 1001, 1003, 1001, 1024, 1014, 1003, 1001, 1001, 1001, 1001, 1001,
      1024, 1005, 1024, 1003, 1001, 1024, 1024, 1001, 1001, 1001, 1003},
     0, {}},
    {0x00020004, "图片框EX", "PictureEx", 0x00008040, uikit::PictureExInterface,
     {1001, 1001, 1001, 1003, 1024, 1024, 1003, 1001, 1001, 1024, 1003, 1001}, 0, {}},
};

TEST(ProgramData, LookupFindsTheThreeTypesWithTheirDescriptors) {
  const int16_t common[8] = {1001, 1001, 1001, 1001, 1005, 1003, 1003, 1011};
  for (const auto& c : kTypes) {
    SCOPED_TRACE(c.englishName);
    const auto found = rt::FindDataType(Block(), c.type);
    ASSERT_TRUE(found);
    // The high 16 bits number the library from 1: 0x00020004 >> 16 = 2 selects libraries[1].
    EXPECT_EQ(found.library, Block().libraries[(c.type >> 16) - 1]);
    const rt::DataTypeRecord& r = *found.type;
    EXPECT_STREQ(r.name, c.name);
    EXPECT_STREQ(r.englishName, c.englishName);
    EXPECT_EQ(r.stateWord, c.stateWord);
    EXPECT_EQ(r.interfaceRoutine, c.interfaceRoutine);
    ASSERT_EQ(r.propertyCount, 8 + c.codesFrom8.size());
    for (uint32_t p = 0; p < r.propertyCount; ++p) {
      const rt::PropertyDescriptor& d = r.properties[p];
      const bool exception = std::find(c.flagsExceptions.begin(), c.flagsExceptions.end(),
                                       static_cast<int>(p)) != c.flagsExceptions.end();
      // The first 8 properties always have flags 0xE000. After them, a window property in the
      // exception list has 0x8001 and the rest have 0x8000, while both kit types have 0.
      const uint16_t flags = p < 8 ? 0xE000 : exception ? 0x8001 : c.flagsFrom8;
      const int16_t code = p < 8 ? common[p] : c.codesFrom8[p - 8];
      EXPECT_EQ(d.valueType, code) << "property " << p;
      EXPECT_EQ(d.flags, flags) << "property " << p;
      // ORing the reserved fields gives zero only if every one of them is zero.
      EXPECT_EQ(d.zero0 | d.zero4 | d.zero8 | d.zero16, 0u) << "property " << p;
    }
    EXPECT_EQ(r.zero8 | r.zero12 | r.zero16 | r.zero24 | r.zero28 | r.zero32 | r.zero48 | r.zero52, 0u);
  }
}

// The named value codes against the roles of the window's properties: 11 background
// picture, 13 background music, 20 icon, 7 mouse pointer.
TEST(ProgramData, ValueCodesNameTheWindowPropertiesTheyDescribe) {
  // 0x00010001 is the window type, the first record of the core library.
  const auto found = rt::FindDataType(Block(), 0x00010001);
  ASSERT_TRUE(found);
  const struct {
    uint32_t property;
    int16_t code;
  } roles[] = {{7, rt::kValMousePointer}, {11, rt::kValPicture}, {13, rt::kValMusic}, {20, rt::kValIcon},
               {8, rt::kValText}, {10, rt::kValColour2}, {31, rt::kValText}};
  for (const auto& r : roles) EXPECT_EQ(found.type->properties[r.property].valueType, r.code) << "property " << r.property;
}

TEST(ProgramData, LookupEdgeCasesAndUnfilledRecords) {
  // None of these resolve: library 3 past the count of 2, library 0, type 0, type 0x1C = 28 past
  // the kit's 27, type 0x34 = 52 past the core's 51, numbers with high bits set, and zero.
  for (uint32_t none : {0x00030001u, 0x00000001u, 0x00010000u, 0x0002001Cu, 0x00010034u,
                        0x80000301u, 0x80000004u, 0u})
    EXPECT_FALSE(rt::FindDataType(Block(), none)) << std::hex << none;
  // Every record but the three filled ones is 56 zero bytes.
  static const uint8_t zero[sizeof(rt::DataTypeRecord)] = {};
  for (uint32_t lib = 1; lib <= 2; ++lib) {
    // Every type number from 1 up to each library's count must resolve, even where its record is
    // empty.
    for (uint32_t t = 1; t <= Block().libraries[lib - 1]->dataTypeCount; ++t) {
      // Library in the high half, type in the low: library 2, type 4 gives 0x00020004.
      const uint32_t number = lib << 16 | t;
      const auto found = rt::FindDataType(Block(), number);
      ASSERT_TRUE(found) << std::hex << number;
      if (number == 0x00010001 || number == 0x00020001 || number == 0x00020004) continue;
      EXPECT_EQ(std::memcmp(found.type, zero, sizeof zero), 0) << std::hex << number;
    }
  }
}

// Each slot must hold its run time routine; the alternate and the plain command slots both hold
// CallCommand.
TEST(ProgramData, ServiceTableSlots) {
  const rt::ServiceTable& s = kServiceTable;
  EXPECT_EQ(s.reportError, rt::ReportError);
  EXPECT_EQ(s.callDeclared, rt::rt_CallDeclaredService);
  EXPECT_EQ(s.callCommandAlt, rt::CallCommand);
  EXPECT_EQ(s.callCommand, rt::CallCommand);
  EXPECT_EQ(s.readProperty, rt::ReadProperty);
  EXPECT_EQ(s.writeProperty, rt::WriteProperty);
  EXPECT_EQ(s.heapAlloc, rt::HeapAllocate);
  EXPECT_EQ(s.heapRealloc, rt::HeapReallocate);
  EXPECT_EQ(s.heapFree, rt::HeapRelease);
  EXPECT_EQ(s.exitProgram, rt::ExitProgram);
  EXPECT_EQ(s.runMessageLoop, rt::RunMessageLoop);
  EXPECT_EQ(s.loadWindow, rt::LoadWindow);
  EXPECT_EQ(s.runRoutine, rt::RunRoutine);
}

// The run time calls every handler as an rt::EventHandler and may read its answer: a
// handler of another type would hand it whatever its return register held.
static_assert(std::is_same_v<decltype(&overlay_OnStartWindowCreated), rt::EventHandler>,
              "the created handler must have the run time's one handler type");

TEST(ProgramData, CreatedBindingLeadsToTheCreatedHandler) {
  // Before the jump the base holds 0x2F filler bytes of one value.
  const uint8_t* base = static_cast<const uint8_t*>(Block().handlerBase);
  for (int i = 0; i < 0x2F; ++i) EXPECT_EQ(base[i], 0xCC) << i;
  ASSERT_EQ(base[0x2F], 0xE9) << "a jmp rel32";
  int32_t rel;
  std::memcpy(&rel, base + 0x30, 4);
  // A rel32 displacement counts from the end of the 5-byte jump, which spans 0x2F to 0x33, so the
  // target is base + 0x34 + rel.
  const uintptr_t target = reinterpret_cast<uintptr_t>(base + 0x34) + rel;
  EXPECT_EQ(target, reinterpret_cast<uintptr_t>(&overlay_OnStartWindowCreated));

  // What the run time's reader makes of the embedded archive's binding.
  const auto archive = forms::ReadArchive({Block().archive, Block().archiveLength},
                                          reinterpret_cast<uintptr_t>(Block().handlerBase));
  ASSERT_TRUE(archive);
  const forms::WindowTemplate* window = forms::FindWindowTemplate(*archive, overlay::kStartWindow);
  ASSERT_NE(window, nullptr);
  const rt::HandlerRef created = forms::FindHandler(*window, 0, 0);
  ASSERT_TRUE(created.present);
  // The binding resolves to the jump at base + 0x2F, not to the handler itself, so the call
  // reaches the handler by way of that jump.
  EXPECT_EQ(created.address, reinterpret_cast<uintptr_t>(base + 0x2F));
  // Only the (0, 0) binding exists; lookups at (0, 3) and (0, 4) must come back absent.
  EXPECT_FALSE(forms::FindHandler(*window, 0, 3).present);
  EXPECT_FALSE(forms::FindHandler(*window, 0, 4).present);
}

}  // namespace
