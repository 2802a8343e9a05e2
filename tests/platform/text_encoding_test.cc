// GBK texts converted for the screen, with the bytes that are not GBK shown as U+FFFD.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Conversion {
  const char* name;
  const char* gbk;
  std::u16string utf16;
  std::string utf8;
};

void PrintTo(const Conversion& conversion, std::ostream* out) { *out << conversion.name; }

const Conversion kConversions[] = {
    {"empty", "", u"", ""},
    {"ascii", "Server.Ini = 125\r\n", u"Server.Ini = 125\r\n", "Server.Ini = 125\r\n"},
    // 更新成功！
    {"two_byte", "\xB8\xFC\xD0\xC2\xB3\xC9\xB9\xA6\xA3\xA1", u"\u66F4\u65B0\u6210\u529F\uFF01",
     "\xE6\x9B\xB4\xE6\x96\xB0\xE6\x88\x90\xE5\x8A\x9F\xEF\xBC\x81"},
    // 乗: its second byte is '\', which must not be read as a backslash of its own.
    {"backslash_trail_byte", "a\x81\x5C\\b", u"a\u4E57\\b", "a\xE4\xB9\x97\\b"},
    {"ascii_letter_trail_byte", "\x81\x41", u"\u4E04", "\xE4\xB8\x84"},
    {"lead_byte_at_the_end", "ab\xB8", u"ab\uFFFD", "ab\xEF\xBF\xBD"},
    {"bad_trail_byte", "\x81\x20x", u"\uFFFD x", "\xEF\xBF\xBD x"},
    {"never_a_lead_byte",
     "\xFF"
     "a\xFF",
     u"\uFFFDa\uFFFD",
     "\xEF\xBF\xBD"
     "a\xEF\xBF\xBD"},
};

class TextEncodingTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(TextEncodingTest, GbkToUtf16) { EXPECT_EQ(GbkToUtf16(GetParam().gbk), GetParam().utf16); }

TEST_P(TextEncodingTest, GbkToUtf8) { EXPECT_EQ(GbkToUtf8(GetParam().gbk), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Texts, TextEncodingTest, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<Conversion>& info) {
                           return info.param.name;
                         });

TEST(TextEncodingTest, LongTextsAndNullConvertWhole) {
  // Longer than the converter's own buffer, with a character across each of its boundaries.
  std::string gbk = "x";
  std::u16string utf16 = u"x";
  for (int i = 0; i < 300; ++i) {
    gbk += "\xB8\xFC";
    utf16 += u'\u66F4';
  }
  EXPECT_EQ(GbkToUtf16(gbk.c_str()), utf16);
  EXPECT_EQ(GbkToUtf8(gbk.c_str()).size(), 1u + 300u * 3u);
  EXPECT_EQ(GbkToUtf16(nullptr), u"");
  EXPECT_EQ(GbkToUtf8(nullptr), "");
}

}  // namespace
