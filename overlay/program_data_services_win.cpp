// The program data block's constant block and the service table. They stand apart from
// the library records so that code which only calls the run time or reads a constant
// (the created handler, the declared-call stub) links without the kit's data types.
#include "overlay/program_data.h"
#include "runtime/services.h"

namespace {

// "本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！", as shown to the user.
constexpr char kStartMessage[] = "本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！";
static_assert(sizeof kStartMessage == 61, "60 bytes of GBK text and the NUL");

}  // namespace

// Packed: each constant starts right after the one before, so the doubles lie at odd
// offsets and are read unaligned.
extern "C" constexpr uint8_t kConstantBlock[77] = {
    // the start message, GBK, and its NUL (offsets 0-60)
    0xB1, 0xBE, 0xB3, 0xCC, 0xD0, 0xF2, 0xD3, 0xD0, 0xC4, 0xAB, 0xD6, 0xDB,
    0xD6, 0xC6, 0xD7, 0xF7, 0xBF, 0xAA, 0xB7, 0xA2, 0x0D, 0x0A, 0xCA, 0xB9,
    0xD3, 0xC3, 0xB7, 0xBD, 0xB7, 0xA8, 0xA3, 0xBA, 0x0D, 0x0A, 0xC7, 0xEB,
    0xCA, 0xB9, 0xD3, 0xC3, 0xC8, 0xAB, 0xC6, 0xC1, 0xB4, 0xB0, 0xBF, 0xDA,
    0xBB, 0xAF, 0xBD, 0xF8, 0xD0, 0xD0, 0xD3, 0xCE, 0xCF, 0xB7, 0xA3, 0xA1,
    0x00,
    // 2.0 (offset 61)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,
    // 32.0 (offset 69)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40,
};

namespace {

constexpr bool StartsWithStartMessage() {
  for (size_t i = 0; i < sizeof kStartMessage; ++i)
    if (kConstantBlock[i] != static_cast<uint8_t>(kStartMessage[i])) return false;
  return true;
}
static_assert(StartsWithStartMessage(), "the block's text is the compiled start message");

}  // namespace

extern "C" constexpr rt::ServiceTable kServiceTable = {
    rt::ReportError,             // 0: report a run-time error by number
    rt::rt_CallDeclaredService,  // 1: call a declared function by index
    rt::CallCommand,             // 2: call a command (as slot 3)
    rt::CallCommand,             // 3: call a command
    rt::ReadProperty,            // 4
    rt::WriteProperty,           // 5
    rt::HeapAllocate,            // 6
    rt::HeapReallocate,          // 7
    rt::HeapRelease,             // 8
    rt::ExitProgram,             // 9
    rt::RunMessageLoop,          // 10
    rt::LoadWindow,              // 11
    rt::RunRoutine,              // 12: numbered routines (6 set-up, 3 add a shut-down routine)
};
