/*
 * Checks text helpers that work on zero-terminated bytes, changing case, copying and replacing in
 * buffers the caller provides. Lowering respects GBK lead bytes and raising does not, so the two
 * are no exact inverse. The name hashes count case, so a name has to be lowered before hashing if
 * capitals are not to matter.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Lowered(std::string text) {
  // The by-value parameter is a writable copy, which the in-place change needs; a literal could
  // not be passed.
  TextToLower(text.data());
  return text;
}

std::string Uppered(std::string text) {
  TextToUpper(text.data());
  return text;
}

TEST(NameHashTest, KnownValues) {
  EXPECT_EQ(PackNameHash(""), 0x7AE8D31Fu);
  EXPECT_EQ(IniNameHash(""), 0x12345678u);
  EXPECT_EQ(IniNameHash("abc"), 0xEDCD2E32u);
  EXPECT_EQ(PackNameHash("abc"), 0x8511AB55u);
  EXPECT_EQ(PackNameHash(Lowered("ABC").c_str()), 0x8511AB55u);
  // Bytes of 0x80 and above count as negative; the capital after a GBK lead byte stays.
  EXPECT_EQ(PackNameHash(Lowered("\xD6\xD0\x41").c_str()), 0xFAEBA73Du);
}

TEST(NameHashTest, TheTwoHashesDifferByTheirMasks) {
  for (const char* text : {"", "a", "Server.Ini", "[Environment]", "\xB8\xFC\xD0\xC2 x"}) {
    // The XOR is the same for each text, so only a constant separates the hashes. For "abc",
    // 0xEDCD2E32 ^ 0x8511AB55 is 0x68DC8567, the same as for the empty text.
    EXPECT_EQ(IniNameHash(text) ^ PackNameHash(text), 0x12345678u ^ 0x7AE8D31Fu) << text;
  }
  // Case and blanks count.
  EXPECT_NE(IniNameHash("Update Version"), IniNameHash("Update Version "));
  EXPECT_NE(IniNameHash("abc"), IniNameHash("ABC"));
}

TEST(TextCaseTest, LowerSkipsCapitalsAfterALeadByte) {
  EXPECT_EQ(Lowered("\xD6\xD0\x41"), "\xD6\xD0\x41");
  EXPECT_EQ(Lowered("\x41\xD6\xD0\x42"), "\x61\xD6\xD0\x42");
  // The literal is split because \x80 would otherwise take in the A and B as hex digits. 0x80
  // shields only the byte after it, so A stays and B is lowered.
  EXPECT_EQ(Lowered("\x80"
                    "A"
                    "B"),
            "\x80"
            "Ab");
  EXPECT_EQ(Lowered("Data\\Map.TXT@[Z]"), "data\\map.txt@[z]");
  EXPECT_EQ(Lowered(""), "");
}

TEST(TextCaseTest, UpperChangesEverySmallLetterByte) {
  // Here 0x61 is the second byte of a GBK character, and it is changed all the same.
  EXPECT_EQ(Uppered("\xB0\x61"), "\xB0\x41");
  EXPECT_EQ(Uppered("0a1b{z}`"), "0A1B{Z}`");
  EXPECT_EQ(Uppered("\xE0\xFA"), "\xE0\xFA");
}

TEST(TextCopyTest, CopyMaxWritesAtMostNBytesAndATerminator) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  TextCopyMax(buffer, "hello", 3);
  // Comparing five bytes takes in the terminator and the first untouched '#': a limit of 3 writes
  // four bytes.
  EXPECT_EQ(std::string(buffer, 5), std::string("hel\0#", 5));
  std::memset(buffer, '#', sizeof buffer);
  TextCopyMax(buffer, "hi", 5);
  // The shorter text is not padded with zeros up to the limit, as strncpy would do.
  EXPECT_EQ(std::string(buffer, 4), std::string("hi\0#", 4));
  TextCopyMax(buffer, "hello", 0);
  EXPECT_STREQ(buffer, "");

  std::strcpy(buffer, "ab");
  // The limit counts the appended bytes, not the total: "ab" plus three makes "abcde".
  TextAppendMax(buffer, "cdefgh", 3);
  EXPECT_STREQ(buffer, "abcde");
  TextAppend(buffer, "f");
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(TextLength(buffer), 6);
  EXPECT_EQ(TextEnd(buffer), buffer + 6);
}

TEST(TextCompareTest, EqualsAndPrefixes) {
  EXPECT_EQ(TextEqualsPrefix("abc", "abd", 2), 1);
  EXPECT_EQ(TextEqualsPrefix("abc", "abd", 3), 0);
  // The comparison ends as a match where the first text ends, even though the limit of 6 goes
  // further.
  EXPECT_EQ(TextEqualsPrefix("abc", "abcdef", 6), 1);
  EXPECT_EQ(TextEqualsPrefix("", "anything", 5), 1);
  EXPECT_EQ(TextEqualsPrefix("abc", "xyz", 0), 1);
  EXPECT_EQ(TextEquals("abc", "abcdef"), 0);
  EXPECT_EQ(TextEquals("abc", "abc"), 1);
  EXPECT_EQ(TextEquals("abc", "ABC"), 0);
  EXPECT_EQ(TextEquals("", ""), 1);
}

TEST(TextReplaceFirstTest, Table) {
  // Only the first hit is replaced, and an empty search text matches at the start, so "abc"
  // becomes "Xabc". Replacements may be longer than what they replace, so the buffer needs room to
  // grow.
  const struct {
    const char* text;
    const char* find;
    const char* repl;
    const char* expected;
  } cases[] = {
      {"abcabc", "bc", "X", "aXabc"},
      {"abc", "c", "Z", "abZ"},
      {"abc", "abc", "", ""},
      {"ab", "abc", "X", "ab"},
      {"abc", "", "X", "Xabc"},
      {"abc", "q", "X", "abc"},
      {"a.ini", ".ini", ".bak.ini", "a.bak.ini"},
      {"", "", "new", "new"},
  };
  for (const auto& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.text);
    TextReplaceFirst(buffer, c.find, c.repl);
    EXPECT_STREQ(buffer, c.expected) << c.text << " / " << c.find << " / " << c.repl;
  }
}

}  // namespace
