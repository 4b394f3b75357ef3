// The program file's own resources: the icon group DEFAULT_ICON and its one image,
// the version block and the manifest, read back through the real resource and
// version APIs. Checked in the program itself and in this test program, which
// is linked with the same resource script.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::wstring Widen(const std::string& s) {
  std::wstring out(s.size(), L'\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

std::wstring WinePath(const char* path) {
  std::wstring out = Widen(path);
  if (!out.empty() && out[0] == L'/') out = L"Z:" + out;  // Unix path seen from Wine
  return out;
}

std::wstring OwnPath() {
  wchar_t buf[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return std::wstring(buf, n);
}

// A module loaded as data only: its resources can be read, none of its code runs.
class DataModule {
 public:
  explicit DataModule(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~DataModule() {
    if (module_) FreeLibrary(module_);
  }
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

std::vector<uint8_t> Resource(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC found = FindResourceExW(module, type, name, language);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* p = static_cast<const uint8_t*>(LockResource(loaded));
  if (!p) return {};
  return std::vector<uint8_t>(p, p + SizeofResource(module, found));
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* list = reinterpret_cast<std::vector<std::wstring>*>(param);
  list->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(LOWORD(name)) : name);
  return TRUE;
}

// The W forms of the resource types (the plain macros follow UNICODE).
const LPCWSTR kIcon = MAKEINTRESOURCEW(3);
const LPCWSTR kGroupIcon = MAKEINTRESOURCEW(14);
const LPCWSTR kVersion = MAKEINTRESOURCEW(16);
const LPCWSTR kManifest = MAKEINTRESOURCEW(24);

constexpr WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
constexpr WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

struct ModuleCase {
  const char* label;
  bool program;  // the overlay program, or this test program
};

void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.label; }

class Resources : public ::testing::TestWithParam<ModuleCase> {
 protected:
  void SetUp() override {
    if (GetParam().program) {
      path_ = WinePath(CROSSHAIR_PROGRAM_PATH);
      if (GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the overlay program is not built";
    } else {
      path_ = OwnPath();
    }
    module_ = std::make_unique<DataModule>(path_);
    ASSERT_NE(module_->get(), nullptr) << GetLastError();
  }
  HMODULE module() const { return module_->get(); }

  std::wstring path_;
  std::unique_ptr<DataModule> module_;
};

TEST_P(Resources, IconGroupNamesImageThree) {
  const std::vector<uint8_t> group =
      Resource(module(), kGroupIcon, L"DEFAULT_ICON", kNeutral);
  const std::vector<uint8_t> expected = {
      0, 0, 1, 0, 1, 0,                   // reserved, type icon, one entry
      32, 32, 0, 0, 1, 0, 32, 0,          // 32 x 32, no palette, 1 plane, 32 bits
      0xA8, 0x10, 0, 0,                   // 4264 bytes
      3, 0};                              // icon number 3
  EXPECT_EQ(group, expected);
  // The system picks the same image from the group.
  ASSERT_EQ(group.size(), 20u);
  EXPECT_EQ(LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data()), TRUE, 32, 32,
                                        LR_DEFAULTCOLOR),
            3);
}

TEST_P(Resources, DefaultIconIsTheOnlyIconGroup) {
  std::vector<std::wstring> names;
  EnumResourceNamesW(module(), kGroupIcon, CollectName, reinterpret_cast<LONG_PTR>(&names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], L"DEFAULT_ICON");
}

TEST_P(Resources, IconImageIsA32BitImageWithMatchingMask) {
  const std::vector<uint8_t> image = Resource(module(), kIcon, MAKEINTRESOURCEW(3), kNeutral);
  ASSERT_EQ(image.size(), 4264u);
  BITMAPINFOHEADER h;
  std::memcpy(&h, image.data(), sizeof h);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 32);
  EXPECT_EQ(h.biHeight, 64);  // colour image and mask together
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(h.biSizeImage, 4096u);

  // Pixels: only the figure's one red, fully or partly covering, on a fully
  // transparent background; the AND mask marks exactly the transparent pixels.
  int opaque = 0, partial = 0, clear = 0, maskMismatches = 0;
  for (int row = 0; row < 32; ++row) {  // stored bottom row first
    for (int x = 0; x < 32; ++x) {
      const size_t at = 40 + (row * 32 + x) * 4;
      const uint8_t b = image[at], g = image[at + 1], r = image[at + 2], a = image[at + 3];
      if (a == 0) {
        ++clear;
      } else {
        EXPECT_EQ(r, 216) << "x " << x << " row " << row;
        EXPECT_EQ(g, 30);
        EXPECT_EQ(b, 6);
        (a == 255 ? opaque : partial)++;
      }
      const uint8_t maskByte = image[40 + 4096 + row * 4 + x / 8];
      const bool transparentBit = (maskByte >> (7 - x % 8)) & 1;
      if (transparentBit != (a == 0)) ++maskMismatches;
    }
  }
  EXPECT_EQ(maskMismatches, 0);
  EXPECT_GT(opaque, 300);  // a figure that fills much of the square
  EXPECT_GT(partial, 40);  // smoothed edges
  EXPECT_GT(clear, 100);   // and a background
  // The corners are background: the figure is a chicken, not a square.
  for (int row : {0, 31})
    for (int x : {0, 31})
      EXPECT_EQ(image[40 + (row * 32 + x) * 4 + 3], 0) << "corner x " << x << " row " << row;
}

TEST_P(Resources, ManifestIsTheOneLineWeWrote) {
  const std::vector<uint8_t> manifest =
      Resource(module(), kManifest, MAKEINTRESOURCEW(1), kNeutral);
#if defined(_WIN64)
  // The 64-bit test build names its own architecture; the shipped program is x86.
  const std::string arch = "amd64";
#else
  const std::string arch = "x86";
#endif
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
      "<assemblyIdentity name=\"Crosshair.Overlay\" processorArchitecture=\"" + arch + "\" "
      "version=\"5.2.0.0\" type=\"win32\"/>"
      "<dependency><dependentAssembly><assemblyIdentity type=\"win32\" "
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
      "processorArchitecture=\"" + arch + "\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>"
      "</dependentAssembly></dependency></assembly>";
  EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
}

TEST_P(Resources, VersionBlockFixedPart) {
  // Stored as Chinese (PRC).
  EXPECT_FALSE(Resource(module(), kVersion, MAKEINTRESOURCEW(1), kChinesePrc).empty());

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwStrucVersion, 0u);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileSubtype, 0u);
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &len));
  ASSERT_EQ(len, 4u);
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 0x04B0);
}

TEST_P(Resources, VersionStringsInTheirOrder) {
  struct Entry {
    const wchar_t* key;
    const wchar_t* value;
  };
  const Entry entries[] = {
      {L"FileVersion", L"1.0.0.0"},
      {L"FileDescription", L"瞄点浮窗"},
      {L"ProductName", L"瞄点浮窗"},
      {L"ProductVersion", L"1.0.0.0"},
      {L"CompanyName", L"墨舟  联系方式：见项目说明"},
      {L"Comments", L"瞄点浮窗"},
  };
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, block.data()));
  for (const Entry& e : entries) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\080404B0\\") + e.key;
    wchar_t* text = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &len))
        << "missing key";
    EXPECT_EQ(std::wstring(text), e.value);
  }

  // The keys stand in the table in this order, as the raw block shows.
  const std::vector<uint8_t> raw =
      Resource(module(), kVersion, MAKEINTRESOURCEW(1), kChinesePrc);
  ASSERT_FALSE(raw.empty());
  const std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / 2);
  size_t last = 0;
  for (const Entry& e : entries) {
    const size_t at = text.find(std::wstring(e.key) + L'\0');
    ASSERT_NE(at, std::wstring::npos);
    EXPECT_GT(at, last) << "key out of order";
    last = at;
  }
  // The root key, and the block's own length word covers the whole resource.
  EXPECT_EQ(U16(raw, 0), raw.size());
  EXPECT_EQ(text.substr(3, 15), L"VS_VERSION_INFO");
  EXPECT_EQ(U32(raw, 40), 0xFEEF04BDu);
}

INSTANTIATE_TEST_SUITE_P(Modules, Resources,
                         ::testing::Values(ModuleCase{"Program", true},
                                           ModuleCase{"TestProgram", false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct GdiDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiDeleter>;

// The run time loads DEFAULT_ICON at the large and the small size; both come
// from the one 32 x 32 image.
TEST(DefaultIcon, LoadsAtBothSizes) {
  for (int size : {32, 16}) {
    SCOPED_TRACE(size);
    IconHandle icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"DEFAULT_ICON",
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    BitmapHandle colour(info.hbmColor), mask(info.hbmMask);
    ASSERT_TRUE(colour);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(colour.get(), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, size);
    EXPECT_EQ(bm.bmHeight, size);
  }
}

}  // namespace
