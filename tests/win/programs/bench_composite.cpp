// Benchmark, not a test: one full composite and push of a 1920 x 1080 scene with the
// crosshair control, beside a memset of the same number of bytes in the same run.
// Prints its numbers; run it under Wine by hand: wine bench_composite.exe [rounds]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <string>

// Test programs are not told where the sources are: this file's own path tells.
static const char* BenchSourceDir();
#define CROSSHAIR_SOURCE_DIR BenchSourceDir()
#include "tests/win/kit_test_support.h"

static const char* BenchSourceDir() {
  static const std::string dir = [] {
    const std::string file = __FILE__;
    const size_t at = file.rfind("/tests/win/programs/");
    return at == std::string::npos ? std::string(".") : file.substr(0, at);
  }();
  return dir.c_str();
}

namespace {

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) {
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kit_test;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  uikit::ProcessNotifyLib(rt::kNotifyLibraryStart, 0, 0);
  int result = 0;
  {
    // The program's own data, but with largest tracking sizes that let the window be
    // 1920 x 1080 on a smaller screen.
    auto fields = ProgramWindowExFields();
    fields[uikit::kWxMaxTrackWidth].integer = 1920;
    fields[uikit::kWxMaxTrackHeight].integer = 1080;
    KitWindow k(EncodeWindowEx(fields, 65343), ProgramPictureData());
    SetWindowPos(k.hwnd(), nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    k.MovePicture((1920 - 64) / 2, (1080 - 64) / 2);
    uikit::WindowSkin* skin = k.skin();
    if (!skin || skin->width() != 1920 || skin->height() != 1080) {
      std::printf("scene is %dx%d, not 1920x1080\n", skin ? skin->width() : 0, skin ? skin->height() : 0);
      result = 1;
    } else {
      const size_t bytes = size_t(1920) * 1080 * 4;
      std::vector<uint8_t> block(bytes);
      LARGE_INTEGER f, a, b;
      QueryPerformanceFrequency(&f);

      QueryPerformanceCounter(&a);
      for (int i = 0; i < rounds; ++i) skin->FullComposite();
      QueryPerformanceCounter(&b);
      const double composite = Seconds(a, b, f) / rounds;

      QueryPerformanceCounter(&a);
      for (int i = 0; i < rounds; ++i) {
        std::memset(block.data(), i & 0xFF, bytes);
        asm volatile("" : : "r"(block.data()) : "memory");  // keep every pass
      }
      QueryPerformanceCounter(&b);
      const double fill = Seconds(a, b, f) / rounds;

      // The same composite with the push reduced to a repaint request of a hidden,
      // not layered window: what composing the scene costs alone.
      auto plainFields = fields;
      plainFields[uikit::kWxLayered].integer = 0;
      KitWindow plain(EncodeWindowEx(plainFields, 65343), ProgramPictureData());
      SetWindowPos(plain.hwnd(), nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      QueryPerformanceCounter(&a);
      for (int i = 0; i < rounds; ++i) plain.skin()->FullComposite();
      QueryPerformanceCounter(&b);
      const double composeOnly = Seconds(a, b, f) / rounds;

      std::printf("scene 1920x1080, %zu bytes, %d rounds\n", bytes, rounds);
      std::printf("full composite + push: %.3f ms\n", composite * 1e3);
      std::printf("full composite without the layered push: %.3f ms\n", composeOnly * 1e3);
      std::printf("memset of the same bytes: %.3f ms\n", fill * 1e3);
      std::printf("ratio: %.1f\n", fill > 0 ? composite / fill : 0.0);
    }
  }
  uikit::ProcessNotifyLib(rt::kNotifyLibraryEnd, 0, 0);
  Gdiplus::GdiplusShutdown(token);
  return result;
}
