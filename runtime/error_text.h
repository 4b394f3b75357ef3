#pragma once
// Texts of the run-time error box and of the run time's own errors. Pure. The texts are
// GBK bytes (the ANSI code page the program runs in), spelled as escapes so that every
// compiler keeps them byte for byte; the Chinese text stands beside each.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt::text {

inline constexpr char kBoxCaption[] = "\xB4\xED\xCE\xF3";  // 错误
// 载入窗口模板数据段出错!
inline constexpr char kArchiveUnreadable[] =
    "\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5\xCA\xFD\xBE\xDD\xB6\xCE\xB3\xF6\xB4\xED!";
// 载入启动窗口失败
inline constexpr char kLoadFailed[] = "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";
// 未载入欲访问窗口组件所在的窗口
inline constexpr char kWindowNotLoaded[] =
    "\xCE\xB4\xD4\xD8\xC8\xEB\xD3\xFB\xB7\xC3\xCE\xCA\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xCB\xF9\xD4\xDA\xB5\xC4\xB4\xB0\xBF\xDA";
// 指定窗口尚未载入
inline constexpr char kUnitWindowMissing[] = "\xD6\xB8\xB6\xA8\xB4\xB0\xBF\xDA\xC9\xD0\xCE\xB4\xD4\xD8\xC8\xEB";
// 未找到欲访问的窗口组件
inline constexpr char kUnitNotFound[] =
    "\xCE\xB4\xD5\xD2\xB5\xBD\xD3\xFB\xB7\xC3\xCE\xCA\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE";
// 未找到引发事件的窗口
inline constexpr char kEventWindowNotFound[] =
    "\xCE\xB4\xD5\xD2\xB5\xBD\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA";
// 未找到引发事件的窗口组件
inline constexpr char kEventUnitNotFound[] =
    "\xCE\xB4\xD5\xD2\xB5\xBD\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE";
// 引发事件的窗口组件无效
inline constexpr char kEventUnitInvalid[] =
    "\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xCE\xDE\xD0\xA7";
// 内存不足
inline constexpr char kOutOfMemory[] = "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3";

}  // namespace rt::text

namespace rt {

// The text of the run time's error table for an error number; empty for numbers that
// have none.
std::string_view ErrorTableText(int32_t number);

// The whole text of the run-time error box: the heading, the number line when the
// number is not 0, the text line when the text is not empty.
std::string BuildErrorBoxText(int32_t number, std::string_view text);

}  // namespace rt
