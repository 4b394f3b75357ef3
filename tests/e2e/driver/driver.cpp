// driver.exe: looks at and acts on another process's windows from inside the same
// Wine prefix and display, for the end-to-end tests. One command per run; every
// answer is one JSON object per line on stdout, so the harness parses it line by line.
//
//   launch <exe> [args...]          start it, print its pid, wait for it, print its exit code
//   find-process <name> <timeout>   wait for a process with that exe name, print its pid
//   wait-box <pid> <timeout>        wait for a message box (#32770) of the process
//   press-box <pid> ok|enter|esc|close
//   wait-window <pid> <timeout>     wait for a visible top-level window (not a box)
//   wait-class <pid> <class> <timeout>  wait for a visible top-level window of that class
//   wait-gone <pid> <class> <timeout>  wait until no visible window of that class is left
//   windows <pid>                   every window of the process, and the foreground window
//   key <pid> esc|space|f4|<letter> [ctrl] [shift] [alt] [as-is]
//                                   activate the window (unless as-is), then SendInput the keys
//   post-key <pid> esc              post WM_KEYDOWN/WM_KEYUP VK_ESCAPE to the window
//   activate <pid>                  foreground to the task bar and back to the window
//   close <pid> altf4|sysmenu|wmclose [timeout]   with a timeout, also wait for the exit code
//   wait-exit <pid> <timeout>       wait for the process to end, print its exit code
//   cover <x> <y> <w> <h> [noactivate]  show a white window of our own there (active unless
//                                   told not to) until it is closed
//   tray                            Wine's task bar and its buttons
//   screen                          screen size and the task bar's place
//   monitors                        the monitors, the primary among them, and the virtual screen
// Timeouts are in milliseconds. A command that fails prints {"error": ...} and exits 1.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Closes a kernel handle on every path.
class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// JSON string literal from UTF-8 text.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::string Format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

void Emit(const std::string& json) {
  fputs(json.c_str(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

int Fail(const std::string& what) {
  Emit("{\"error\":" + Quote(what) + Format(",\"last_error\":%lu}", GetLastError()));
  return 1;
}

// Text of a window through the ANSI and the wide call: the bytes show the code page at
// work, the UTF-8 is for reading. Both are sent, not posted, so they work across processes.
std::string TextA(HWND hwnd) {
  char buf[1024] = {};
  int n = GetWindowTextA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}
std::wstring TextW(HWND hwnd) {
  wchar_t buf[1024] = {};
  int n = GetWindowTextW(hwnd, buf, 1024);
  return std::wstring(buf, n > 0 ? n : 0);
}
std::string ClassName(HWND hwnd) {
  char buf[256] = {};
  GetClassNameA(hwnd, buf, sizeof buf);
  return buf;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::string HandleText(HWND h) {
  return Format("\"0x%lx\"", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(h)));
}

std::string Describe(HWND hwnd, bool top_level) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  RECT c = {};
  GetClientRect(hwnd, &c);
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  LONG ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  std::string s = "{\"hwnd\":" + HandleText(hwnd);
  s += ",\"class\":" + Quote(ClassName(hwnd));
  s += ",\"text\":" + Quote(Utf8(TextW(hwnd)));
  s += ",\"text_hex\":" + Quote(Hex(TextA(hwnd)));
  s += Format(",\"style\":%lu,\"exstyle\":%lu", static_cast<unsigned long>(style),
              static_cast<unsigned long>(ex));
  s += Format(",\"rect\":[%ld,%ld,%ld,%ld],\"client\":[%ld,%ld]", r.left, r.top, r.right,
              r.bottom, c.right - c.left, c.bottom - c.top);
  s += Format(",\"visible\":%s,\"enabled\":%s", IsWindowVisible(hwnd) ? "true" : "false",
              IsWindowEnabled(hwnd) ? "true" : "false");
  s += ",\"owner\":" + HandleText(GetWindow(hwnd, GW_OWNER));
  s += ",\"parent\":" + HandleText(GetAncestor(hwnd, GA_PARENT));
  s += Format(",\"id\":%ld", static_cast<long>(GetWindowLongA(hwnd, GWL_ID)));
  s += Format(",\"top_level\":%s", top_level ? "true" : "false");
  // The run time's identity marks on a control's host window.
  s += Format(",\"form_id\":%lu,\"unit_id\":%lu",
              static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropA(hwnd, "dwWinFormID"))),
              static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropA(hwnd, "dwUnitID"))));
  if (!top_level && ClassName(hwnd) == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
    DWORD_PTR icon = 0;
    SendMessageTimeoutA(hwnd, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon);
    s += Format(",\"has_icon\":%s", icon ? "true" : "false");
  }
  return s + "}";
}

struct Found {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  if (ProcessOf(hwnd) == f->pid) f->windows.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> TopWindows(DWORD pid) {
  Found f{pid, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&f));
  return f.windows;
}

std::vector<HWND> Children(HWND hwnd) {
  std::vector<HWND> out;
  EnumChildWindows(hwnd, CollectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

HWND FindBox(DWORD pid) {
  for (HWND h : TopWindows(pid))
    if (IsWindowVisible(h) && ClassName(h) == "#32770") return h;
  return nullptr;
}

// The program's main window: its visible top-level window that is no dialog box.
HWND FindMain(DWORD pid) {
  for (HWND h : TopWindows(pid)) {
    std::string cls = ClassName(h);
    if (IsWindowVisible(h) && cls != "#32770" && cls != "#32768" && cls != "tooltips_class32" &&
        cls != "IME")
      return h;
  }
  return nullptr;
}

// Polls `probe` every 50 ms until it gives a window or the time is up.
template <typename Probe>
HWND Poll(DWORD timeout_ms, Probe probe) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND h = probe()) return h;
    if (GetTickCount() - start >= timeout_ms) return nullptr;
    Sleep(50);
  }
}

int BoxReport(HWND box, DWORD pid) {
  std::string s = "{\"box\":" + Describe(box, true) + ",\"children\":[";
  bool first = true;
  for (HWND c : Children(box)) {
    if (!first) s += ",";
    first = false;
    s += Describe(c, false);
  }
  s += "],\"others\":[";
  first = true;
  for (HWND h : TopWindows(pid)) {
    if (h == box) continue;
    if (!first) s += ",";
    first = false;
    s += Describe(h, true);
  }
  s += "]}";
  Emit(s);
  return 0;
}

int ExitReport(HANDLE process) {
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return Fail("GetExitCodeProcess");
  Emit(Format("{\"exit\":%ld,\"exit_unsigned\":%lu}", static_cast<long>(static_cast<LONG>(code)),
              static_cast<unsigned long>(code)));
  return 0;
}

int WaitExit(HANDLE process, DWORD timeout_ms) {
  if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) {
    Emit("{\"exit\":null,\"timeout\":true}");
    return 1;
  }
  return ExitReport(process);
}

// Makes the window the foreground window so that SendInput reaches it.
bool Activate(HWND hwnd) {
  SetForegroundWindow(hwnd);
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != hwnd) {
    if (GetTickCount() - start > 3000) return false;
    SetForegroundWindow(hwnd);
    Sleep(50);
  }
  return true;
}

INPUT Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Presses `vk` with the given modifiers held, releasing in reverse order.
bool Press(WORD vk, const std::vector<WORD>& mods) {
  std::vector<INPUT> seq;
  for (WORD m : mods) seq.push_back(Key(m, false));
  seq.push_back(Key(vk, false));
  seq.push_back(Key(vk, true));
  for (auto it = mods.rbegin(); it != mods.rend(); ++it) seq.push_back(Key(*it, true));
  return SendInput(static_cast<UINT>(seq.size()), seq.data(), sizeof(INPUT)) == seq.size();
}

DWORD FindProcess(const char* name) {
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return 0;
  PROCESSENTRY32 pe = {};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(snap.get(), &pe); ok; ok = Process32Next(snap.get(), &pe))
    if (_stricmp(pe.szExeFile, name) == 0) return pe.th32ProcessID;
  return 0;
}

int Launch(int argc, char** argv) {
  std::string cmd;
  for (int i = 0; i < argc; ++i) {
    if (i) cmd += ' ';
    cmd += '"';
    cmd += argv[i];
    cmd += '"';
  }
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return Fail("CreateProcess " + cmd);
  Handle process(pi.hProcess), thread(pi.hThread);
  Emit(Format("{\"pid\":%lu}", static_cast<unsigned long>(pi.dwProcessId)));
  WaitForSingleObject(process.get(), INFINITE);
  return ExitReport(process.get());
}

int Windows(DWORD pid) {
  std::string s = "{\"windows\":[";
  bool first = true;
  for (HWND h : TopWindows(pid)) {
    if (!first) s += ",";
    first = false;
    std::string d = Describe(h, true);
    d.pop_back();
    d += ",\"children\":[";
    bool cf = true;
    for (HWND c : Children(h)) {
      if (!cf) d += ",";
      cf = false;
      d += Describe(c, false);
    }
    s += d + "]}";
  }
  HWND fg = GetForegroundWindow();
  s += "],\"foreground\":" + HandleText(fg);
  s += Format(",\"foreground_pid\":%lu}", static_cast<unsigned long>(fg ? ProcessOf(fg) : 0));
  Emit(s);
  return 0;
}

int Screen() {
  APPBARDATA abd = {};
  abd.cbSize = sizeof abd;
  UINT_PTR got = SHAppBarMessage(ABM_GETTASKBARPOS, &abd);
  Emit(Format("{\"width\":%d,\"height\":%d,\"taskbar\":%lu,\"edge\":%u,\"bar\":[%ld,%ld,%ld,%ld]}",
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
              static_cast<unsigned long>(got), abd.uEdge, abd.rc.left, abd.rc.top, abd.rc.right,
              abd.rc.bottom));
  return 0;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM lp) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  std::string& out = *reinterpret_cast<std::string*>(lp);
  if (!out.empty()) out += ",";
  if (!GetMonitorInfoA(monitor, &info)) {
    out += "{\"error\":\"GetMonitorInfo\"}";
    return TRUE;
  }
  const RECT& r = info.rcMonitor;
  const RECT& w = info.rcWork;
  out += Format("{\"rect\":[%ld,%ld,%ld,%ld],\"work\":[%ld,%ld,%ld,%ld],\"primary\":%s}", r.left, r.top,
                r.right, r.bottom, w.left, w.top, w.right, w.bottom,
                (info.dwFlags & MONITORINFOF_PRIMARY) ? "true" : "false");
  return TRUE;
}

// What the system says about the monitors, each way it can be asked: the metrics of the
// primary screen and of the virtual screen that spans them all, and every monitor's rectangle.
int Monitors() {
  std::string list;
  if (!EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&list)))
    return Fail("EnumDisplayMonitors");
  Emit(Format("{\"count\":%d,\"screen\":[%d,%d],\"virtual\":[%d,%d,%d,%d],\"monitors\":[",
              GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
              GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
              GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)) +
       list + "]}");
  return 0;
}

// Changes the screen's size, as a user would in the display settings (Wine's virtual
// desktop accepts the standard sizes up to its own).
int Display(int width, int height) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result = ChangeDisplaySettingsA(&mode, 0);
  if (result != DISP_CHANGE_SUCCESSFUL) return Fail(Format("ChangeDisplaySettings %ld", result));
  return Screen();
}

HWND ButtonOf(HWND box, int id) {
  for (HWND c : Children(box))
    if (GetDlgCtrlID(c) == id && ClassName(c) == "Button") return c;
  return nullptr;
}

int PressBox(DWORD pid, const std::string& how) {
  HWND box = FindBox(pid);
  if (!box) return Fail("no message box");
  if (how == "ok") {
    HWND ok = ButtonOf(box, IDOK);
    if (!ok) return Fail("no OK button");
    PostMessageA(ok, BM_CLICK, 0, 0);
  } else if (how == "enter" || how == "esc") {
    // As the box's own modal loop sees a key: a key-down for the control that has the focus.
    WPARAM vk = how == "enter" ? VK_RETURN : VK_ESCAPE;
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof gti;
    HWND target = box;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gti) && gti.hwndFocus &&
        (gti.hwndFocus == box || IsChild(box, gti.hwndFocus)))
      target = gti.hwndFocus;
    LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC)) << 16);
    PostMessageA(target, WM_KEYDOWN, vk, down);
    PostMessageA(target, WM_KEYUP, vk, down | 0xC0000000);
  } else if (how == "close") {
    PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    return Fail("press-box: unknown way " + how);
  }
  Emit("{\"pressed\":" + Quote(how) + ",\"box\":" + HandleText(box) + "}");
  return 0;
}

int KeyCommand(DWORD pid, int argc, char** argv) {
  HWND w = FindMain(pid);
  if (!w) return Fail("no visible window");
  std::vector<WORD> mods;
  bool activate = true;
  for (int i = 1; i < argc; ++i) {
    std::string m = argv[i];
    if (m == "as-is") activate = false;  // the keys go wherever the keyboard focus is
    else if (m == "ctrl") mods.push_back(VK_CONTROL);
    else if (m == "shift") mods.push_back(VK_SHIFT);
    else if (m == "alt") mods.push_back(VK_MENU);
    else return Fail("key: unknown modifier " + m);
  }
  std::string name = argv[0];
  WORD vk = name == "esc" ? VK_ESCAPE : name == "space" ? VK_SPACE : name == "f4" ? VK_F4 : 0;
  if (name.size() == 1 && isalnum(static_cast<unsigned char>(name[0])))
    vk = static_cast<WORD>(toupper(static_cast<unsigned char>(name[0])));  // letters and digits are their own key codes
  if (!vk) return Fail("key: unknown key " + name);
  bool active = activate ? Activate(w) : GetForegroundWindow() == w;
  bool sent = Press(vk, mods);
  Emit("{\"key\":" + Quote(name) + Format(",\"modifiers\":%u,\"activated\":%s,\"sent\":%s}",
              static_cast<unsigned>(mods.size()), active ? "true" : "false",
              sent ? "true" : "false"));
  return sent ? 0 : 1;
}

// With a timeout, waits for the process to end and reports its exit code; the process
// handle is taken before the close is sent, so the code is there however fast it ends.
int Close(DWORD pid, const std::string& how, const char* wait_ms) {
  HWND w = FindMain(pid);
  if (!w) return Fail("no visible window");
  Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return Fail("OpenProcess");
  bool ok = true;
  if (how == "altf4") {
    ok = Activate(w) && Press(VK_F4, {VK_MENU});
  } else if (how == "sysmenu") {
    // What Close on the task-bar button's menu sends.
    ok = PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (how == "wmclose") {
    ok = PostMessageA(w, WM_CLOSE, 0, 0);
  } else {
    return Fail("close: unknown way " + how);
  }
  Emit("{\"close\":" + Quote(how) + ",\"window\":" + HandleText(w) +
       Format(",\"sent\":%s}", ok ? "true" : "false"));
  if (!ok) return 1;
  if (*wait_ms) return WaitExit(process.get(), strtoul(wait_ms, nullptr, 0));
  return 0;
}

LRESULT CALLBACK CoverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// A plain white window of our own, made the active window: something ordinary, not
// topmost, for the overlay to stay above. Runs until the window is closed.
int Cover(int x, int y, int w, int h, bool activate) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CoverProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "DriverCover";
  if (!RegisterClassA(&wc)) return Fail("RegisterClass");
  HWND hwnd = CreateWindowExA(activate ? 0 : WS_EX_NOACTIVATE, wc.lpszClassName, "cover", WS_POPUP, x, y,
                              w, h, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return Fail("CreateWindowEx");
  ShowWindow(hwnd, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd);
  bool active = activate && Activate(hwnd);
  Emit("{\"cover\":" + HandleText(hwnd) +
       Format(",\"pid\":%lu,\"active\":%s}", static_cast<unsigned long>(GetCurrentProcessId()),
              active ? "true" : "false"));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: driver <command> ...");
  std::string cmd = argv[1];
  auto arg = [&](int i) -> const char* { return i < argc ? argv[i] : ""; };
  DWORD pid = argc > 2 ? strtoul(argv[2], nullptr, 0) : 0;
  DWORD timeout = argc > 3 ? strtoul(argv[3], nullptr, 0) : 0;

  if (cmd == "launch" && argc > 2) return Launch(argc - 2, argv + 2);
  if (cmd == "screen") return Screen();
  if (cmd == "monitors") return Monitors();
  if (cmd == "display" && argc > 3) return Display(atoi(argv[2]), atoi(argv[3]));
  if (cmd == "cover" && argc > 5)
    return Cover(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]),
                 !(argc > 6 && std::string(argv[6]) == "noactivate"));
  if (cmd == "find-process" && argc > 3) {
    const char* name = argv[2];
    DWORD start = GetTickCount();
    for (;;) {
      if (DWORD p = FindProcess(name)) {
        Emit(Format("{\"pid\":%lu}", static_cast<unsigned long>(p)));
        return 0;
      }
      if (GetTickCount() - start >= timeout) return Fail(std::string("no process ") + name);
      Sleep(50);
    }
  }
  if (cmd == "tray") {
    // Wine's task bar: its window and its buttons, each button's id the window it stands for.
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return Fail("no task bar");
    std::string s = "{\"tray\":" + Describe(tray, true) + ",\"buttons\":[";
    bool first = true;
    for (HWND c : Children(tray)) {
      if (!first) s += ",";
      first = false;
      s += Describe(c, false);
    }
    Emit(s + "]}");
    return 0;
  }
  if (argc < 3) return Fail("missing pid");
  if (cmd == "wait-box") {
    HWND box = Poll(timeout, [&] { return FindBox(pid); });
    if (!box) return Fail("no message box in time");
    return BoxReport(box, pid);
  }
  if (cmd == "press-box") return PressBox(pid, arg(3));
  if (cmd == "wait-window") {
    HWND w = Poll(timeout, [&] { return FindMain(pid); });
    if (!w) return Fail("no visible window in time");
    Emit("{\"window\":" + Describe(w, true) + "}");
    return 0;
  }
  if (cmd == "wait-gone" && argc > 4) {
    std::string cls = argv[3];
    DWORD limit = strtoul(argv[4], nullptr, 0);
    DWORD start = GetTickCount();
    for (;;) {
      bool any = false;
      for (HWND h : TopWindows(pid))
        if (IsWindowVisible(h) && ClassName(h) == cls) any = true;
      if (!any) {
        Emit("{\"gone\":" + Quote(cls) + "}");
        return 0;
      }
      if (GetTickCount() - start >= limit) return Fail("still there: " + cls);
      Sleep(50);
    }
  }
  if (cmd == "windows") return Windows(pid);
  if (cmd == "key" && argc > 3) return KeyCommand(pid, argc - 3, argv + 3);
  if (cmd == "wait-class" && argc > 4) {
    // A visible top-level window of that class, such as a menu (#32768).
    std::string cls = argv[3];
    HWND found = Poll(strtoul(argv[4], nullptr, 0), [&]() -> HWND {
      for (HWND h : TopWindows(pid))
        if (IsWindowVisible(h) && ClassName(h) == cls) return h;
      return nullptr;
    });
    if (!found) return Fail("no visible window of class " + cls);
    Emit("{\"window\":" + Describe(found, true) + "}");
    return 0;
  }
  if (cmd == "post-key") {
    HWND w = FindMain(pid);
    if (!w) return Fail("no visible window");
    LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyA(VK_ESCAPE, MAPVK_VK_TO_VSC)) << 16);
    PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, down);
    PostMessageA(w, WM_KEYUP, VK_ESCAPE, down | 0xC0000000);
    Emit("{\"posted\":\"esc\",\"window\":" + HandleText(w) + "}");
    return 0;
  }
  if (cmd == "close") return Close(pid, arg(3), arg(4));
  if (cmd == "activate") {
    // Hands the foreground to the task bar and back, as a user switching windows does.
    HWND w = FindMain(pid);
    if (!w) return Fail("no visible window");
    HWND other = FindWindowA("Shell_TrayWnd", nullptr);
    bool away = other && Activate(other);
    bool back = Activate(w);
    Emit(Format("{\"away\":%s,\"back\":%s}", away ? "true" : "false", back ? "true" : "false"));
    return back ? 0 : 1;
  }
  if (cmd == "wait-exit") {
    Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return Fail("OpenProcess");
    return WaitExit(process.get(), timeout);
  }
  return Fail("unknown command " + cmd);
}
