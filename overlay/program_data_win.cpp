// The program data block's parts: declared functions and the two support libraries
// with their data type tables and property descriptors. The header is in
// overlay/archive_win.S, the constants and the service table in
// overlay/program_data_services_win.cpp. Everything here is constant
// data, laid down by the compiler and linker; nothing writes to it.
#include <array>

#include "overlay/program_data.h"
#include "runtime/services.h"
#include "skin/uikit.h"

namespace {

using rt::PropertyDescriptor;

// ---- declared functions: every entry has texts of its own ----------------------------

constexpr char kLibrary0[] = "user32.dll";
// Index 1 of the library-file table, paired with kFunction1.
constexpr char kLibrary1[] = "user32.dll";
// The order must match overlay/declared_call.h: index 0 is kDeclaredSetWindowPos and index 1 is
// kDeclaredSetForegroundWindow.
constexpr char kFunction0[] = "SetWindowPos";
constexpr char kFunction1[] = "SetForegroundWindow";

// ---- property descriptors -------------------------------------------------------------

constexpr uint16_t kCommonFlags = 0xE000;

// Properties 0-7, alike in every type: left, top, width, height, tag, visible,
// disabled, mouse pointer.
constexpr int16_t kCommonCodes[8] = {rt::kValInteger, rt::kValInteger, rt::kValInteger,
                                     rt::kValInteger, rt::kValText,    rt::kValBool,
                                     rt::kValBool,    rt::kValMousePointer};

// Builds a type's whole descriptor array so that out[p] describes property p. The eight common
// properties take kCommonCodes and kCommonFlags, and the N codes of the type follow with `flags`.
// For example, the 24 window codes give 32 descriptors, and kWindowCodes[0] (1005) becomes
// property 8.
template <size_t N>
constexpr std::array<PropertyDescriptor, 8 + N> Descriptors(const int16_t (&codes)[N],
                                                            uint16_t flags) {
  std::array<PropertyDescriptor, 8 + N> out{};
  for (size_t i = 0; i < 8; ++i) {
    out[i].valueType = kCommonCodes[i];
    out[i].flags = kCommonFlags;
  }
  for (size_t i = 0; i < N; ++i) {
    out[8 + i].valueType = codes[i];
    out[8 + i].flags = flags;
  }
  return out;
}

// "窗口", properties 8-31.
constexpr int16_t kWindowCodes[] = {1005, 1006, 1017, 1009, 1006, 1012, 1006, 1003,
                                    1003, 1003, 1006, 1003, 1010, 1003, 1003, 1003,
                                    1016, 1001, 1003, 1003, 1006, 1003, 1003, 1005};
// The indices are property numbers, not positions in kWindowCodes. For example, 12 is
// kWindowCodes[4]. These six properties end with flags 0x8001 and the rest of the window's own
// properties keep 0x8000.
constexpr auto MakeWindowDescriptors() {
  auto out = Descriptors(kWindowCodes, 0x8000);
  for (int p : {12, 14, 16, 17, 24, 25}) out[p].flags = 0x8001;
  return out;
}
constexpr auto kWindowProperties = MakeWindowDescriptors();
// The count handed to the library comes from size(), so a code added to or dropped from
// kWindowCodes trips this assertion.
static_assert(kWindowProperties.size() == 32);

// "WindowEx", properties 8-42.
constexpr int16_t kWindowExCodes[] = {1001, 1001, 1001, 1024, 1024, 1001, 1024, 1003, 1003,
                                      1003, 1003, 1001, 1003, 1001, 1003, 1001, 1024, 1014,
                                      1003, 1001, 1001, 1001, 1001, 1001, 1024, 1005, 1024,
                                      1003, 1001, 1024, 1024, 1001, 1001, 1001, 1003};
// The kit types give their own properties flags of 0.
constexpr auto kWindowExProperties = Descriptors(kWindowExCodes, 0);
static_assert(kWindowExProperties.size() == 43);

// "PictureEx", properties 8-19.
constexpr int16_t kPictureExCodes[] = {1001, 1001, 1001, 1003, 1024, 1024,
                                       1003, 1001, 1001, 1024, 1003, 1001};
// 12 own codes plus the 8 common ones make 20.
constexpr auto kPictureExProperties = Descriptors(kPictureExCodes, 0);
static_assert(kPictureExProperties.size() == 20);

// ---- data type tables: only the types the form uses are filled --------------------------

constexpr rt::DataTypeRecord TypeRecord(const char* name, const char* englishName,
                                        uint32_t stateWord, uint32_t count,
                                        const PropertyDescriptor* properties,
                                        rt::InterfaceRoutine interfaceRoutine) {
  // Only the two names are set by aggregate initialisation. Every field not set here stays
  // value-initialised.
  rt::DataTypeRecord r{name, englishName};
  r.stateWord = stateWord;
  r.propertyCount = count;
  r.properties = properties;
  r.interfaceRoutine = interfaceRoutine;
  return r;
}

// 51 entries, agreeing with the core library's dataTypeCount. Only the window type at index 0 is
// filled; the other entries are zero records.
constexpr rt::DataTypeRecord kCoreTypes[51] = {
    TypeRecord("窗口", "window", 0x800000D0, kWindowProperties.size(), kWindowProperties.data(),
               rt::WindowTypeInterface),
};

// The two empty records keep PictureEx at index 3. The array's size of 27 agrees with the kit
// library's dataTypeCount.
constexpr rt::DataTypeRecord kKitTypes[27] = {
    TypeRecord("窗口EX", "WindowEx", 0x000080C0, kWindowExProperties.size(),
               kWindowExProperties.data(), uikit::WindowExInterface),
    {},
    {},
    TypeRecord("图片框EX", "PictureEx", 0x00008040, kPictureExProperties.size(),
               kPictureExProperties.data(), uikit::PictureExInterface),
};

// ---- support libraries ----------------------------------------------------------------

constexpr rt::CommandRoutine kCoreCommands[4] = {
    rt::CommandMessageBox,
    rt::CommandScreenWidth,
    rt::CommandScreenHeight,
    rt::CommandWindowHandle,
};

// Designated initialisers must follow the order in which rt::LibraryRecord declares its fields, so
// reordering them does not compile. dataTypeCount and commandCount must equal the sizes of
// kCoreTypes and kCoreCommands.
constexpr rt::LibraryRecord kCoreLibrary = {
    .formatTag = 20000101,
    .identifier = "crosshair.form-runtime.core",
    .majorVersion = 5,
    .minorVersion = 3,
    .build = 64,
    .words20 = {},
    .name = "窗体运行核心库",
    .words40 = {},
    .dataTypeCount = 51,
    .dataTypes = kCoreTypes,
    .words92 = {},
    .commandCount = 4,
    .word104 = 0,
    .commands = kCoreCommands,
    .words112 = {},
    .notify = rt::CoreNotify,
    .words124 = {},
};

// The kit library has no commands: a count of 0 goes with a null table.
constexpr rt::LibraryRecord kKitLibrary = {
    .formatTag = 20000101,
    .identifier = "crosshair.uikit",
    .majorVersion = 201702,
    .minorVersion = 27,
    .build = 1,
    .words20 = {},
    .name = "UIKIT界面库",
    .words40 = {},
    .dataTypeCount = 27,
    .dataTypes = kKitTypes,
    .words92 = {},
    .commandCount = 0,
    .word104 = 0,
    .commands = nullptr,
    .words112 = {},
    .notify = uikit::ProcessNotifyLib,
    .words124 = {},
};

}  // namespace

extern "C" {

// The core library comes first and the kit library second, filling the two entries that
// program_data.h declares.
constexpr const rt::LibraryRecord* overlay_SupportLibraries[2] = {&kCoreLibrary, &kKitLibrary};
// Entry i of this table and entry i of the function-name table together name declared function i.
constexpr const char* overlay_DeclaredLibraryFiles[2] = {kLibrary0, kLibrary1};
constexpr const char* overlay_DeclaredFunctionNames[2] = {kFunction0, kFunction1};

}  // extern "C"
