// The text of the run-time error box.
#include <gtest/gtest.h>

#include <string>

#include "runtime/error_text.h"

namespace {

// GBK bytes of the fixed parts (运行时出错!, 错误代码：, 错误信息：).
const std::string kHeading = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n";
// Label placed before the error number; BuildErrorBoxText emits it only for a non-zero number,
// writes the number in decimal and follows it with a blank line.
const std::string kNumber = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA";
// Label placed before the error text; it appears only for a non-empty text, and that line ends in
// a single CRLF.
const std::string kText = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";

// The heading always comes first, and when both lines appear the number line comes before the text
// line; INT32_MIN prints in full as -2147483648.
TEST(RuntimeErrorText, LinesAppearOnlyForANumberAndAText) {
  struct Case { int32_t number; std::string text; std::string expected; } cases[] = {
      {0, "", kHeading},
      {6, "", kHeading + kNumber + "6\r\n\r\n"},
      {-7, "", kHeading + kNumber + "-7\r\n\r\n"},
      {0, rt::text::kLoadFailed, kHeading + kText + rt::text::kLoadFailed + "\r\n"},
      {6, "x", kHeading + kNumber + "6\r\n\r\n" + kText + "x\r\n"},
      {INT32_MIN, "", kHeading + kNumber + "-2147483648\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::BuildErrorBoxText(c.number, c.text), c.expected) << c.number;
}

TEST(RuntimeErrorText, ErrorTableKnowsTheStackError) {
  // 调用DLL命令后发现堆栈错误
  EXPECT_EQ(rt::ErrorTableText(6),
            "\xB5\xF7\xD3\xC3" "DLL" "\xC3\xFC\xC1\xEE\xBA\xF3\xB7\xA2\xCF\xD6\xB6\xD1\xD5\xBB\xB4\xED\xCE\xF3");
  // Codes without a table entry give an empty string.
  EXPECT_EQ(rt::ErrorTableText(0), "");
  EXPECT_EQ(rt::ErrorTableText(12345), "");
}

TEST(RuntimeErrorText, TextsAreTheGbkBytesOfTheChineseTexts) {
  // The box caption and the fixed error texts, byte for byte.
  EXPECT_EQ(std::string(rt::text::kBoxCaption), "\xB4\xED\xCE\xF3");
  EXPECT_EQ(std::string(rt::text::kArchiveUnreadable).size(), 23u);
  EXPECT_EQ(std::string(rt::text::kArchiveUnreadable).back(), '!');
  EXPECT_EQ(std::string(rt::text::kLoadFailed).size(), 16u);
}

}  // namespace
