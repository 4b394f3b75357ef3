/*
 * Joins fixed error texts into the run-time error box: the heading always comes first, then a
 * number line and a text line, each shown only when given, with CR LF breaks.
 */
#include "runtime/error_text.h"

namespace rt {

namespace {
// 运行时出错!\r\n\r\n
constexpr std::string_view kHeading = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n";
// 错误代码：
constexpr std::string_view kNumberLabel = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA";
// 错误信息：
constexpr std::string_view kTextLabel = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";
// 调用DLL命令后发现堆栈错误
constexpr std::string_view kStackError =
    "\xB5\xF7\xD3\xC3" "DLL" "\xC3\xFC\xC1\xEE\xBA\xF3\xB7\xA2\xCF\xD6\xB6\xD1\xD5\xBB\xB4\xED\xCE\xF3";
}  // namespace

std::string_view ErrorTableText(int32_t number) {
  switch (number) {
    // Only error 6 has a table text; every other number gives an empty view.
    case 6: return kStackError;
    default: return {};
  }
}

std::string BuildErrorBoxText(int32_t number, std::string_view text) {
  std::string out(kHeading);
  if (number != 0) {
    out += kNumberLabel;
    out += std::to_string(number);
    out += "\r\n\r\n";
  }
  if (!text.empty()) {
    out += kTextLabel;
    out += text;
    out += "\r\n";
  }
  return out;
}

}  // namespace rt
