/*
 * Runs WideToUtf8 over a table of wide strings and compares the bytes it returns. Null and
 * malformed UTF-16 must both give an empty string.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "utils.h"

namespace {

struct Utf8Case {
  const char* name;
  const wchar_t* wide;
  std::string utf8;
};
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class WideToUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(WideToUtf8Test, Converts) {
  EXPECT_EQ(WideToUtf8(GetParam().wide), GetParam().utf8);
}

// Code points below U+0080 take one byte, U+00EF two, U+65E5 three and a surrogate pair four.
// LoneHighSurrogate splits its literal so that cd is not read as more hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, WideToUtf8Test,
    ::testing::Values(
        Utf8Case{"Null", nullptr, ""},
        Utf8Case{"Empty", L"", ""},
        Utf8Case{"Ascii", L"--start-paused", "--start-paused"},
        Utf8Case{"Blank", L"second arg", "second arg"},
        Utf8Case{"Latin", L"na\u00efve", "na\xc3\xafve"},
        Utf8Case{"ThreeBytes", L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        Utf8Case{"SurrogatePair", L"\xD83C\xDFAC!", "\xf0\x9f\x8e\xac!"},
        // A lone surrogate makes the whole text empty, never U+FFFD.
        Utf8Case{"LoneHighSurrogate", L"ab\xD800" L"cd", ""},
        Utf8Case{"LoneLowSurrogateAtEnd", L"abc\xDC00", ""},
        Utf8Case{"SwappedPair", L"\xDFAC\xD83C", ""}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
