// Benchmark baseline, not a test: the least that a program of the overlay's kind holds at
// rest. It starts GDI+, shows one layered window over the whole primary screen, pushes
// one fully transparent picture of that size once, frees the picture and waits for
// messages until it is closed. tests/bench/idle.py measures it beside the overlay.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// One push of a transparent picture of the window's size; false when any step fails.
bool PushOnce(HWND window, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    HDC screen = GetDC(window);
    SIZE size{width, height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ok = UpdateLayeredWindow(window, screen, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA) != FALSE;
    ReleaseDC(window, screen);
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  return ok;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;

  WNDCLASSA cls{};
  cls.lpfnWndProc = &Procedure;
  cls.hInstance = instance;
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  cls.lpszClassName = "BenchBaseline";
  int result = 3;
  if (RegisterClassA(&cls)) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOPMOST, cls.lpszClassName, "", WS_POPUP | WS_SYSMENU, 0, 0,
                                  width, height, nullptr, nullptr, instance, nullptr);
    if (window && PushOnce(window, width, height)) {
      ShowWindow(window, SW_SHOW);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      result = 0;
    } else if (window) {
      DestroyWindow(window);
    }
  }
  Gdiplus::GdiplusShutdown(token);
  return result;
}
