// The checksum that tells a journal line written whole from one a power cut tore or the disk
// damaged since.
#include "update/sealed_line.h"

#include <gtest/gtest.h>

namespace {

// Only ASCII capitals move, by 32, so "A5EB7DA3" becomes "a5eb7da3" and its digits stay.
std::string Lowered(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return text;
}

TEST(SealedLineTest, SealsWithTheCrc32OfTheText) {
  // The check value of CRC-32.
  EXPECT_EQ(SealLine("123456789"), "CBF43926 123456789\n");
  std::string_view text;
  ASSERT_TRUE(OpenSealedLine("CBF43926 123456789", &text));
  EXPECT_EQ(text, "123456789");
  // The CRC-32 of no bytes is 0, so eight zeros and the blank make a whole line with empty text.
  ASSERT_TRUE(OpenSealedLine("00000000 ", &text));
  EXPECT_EQ(text, "");
}

TEST(SealedLineTest, RefusesEveryLineThatIsNotAsSealed) {
  // The lower-case case below needs a checksum with letters in it: one of digits alone would come
  // out of Lowered unchanged and still be valid.
  ASSERT_EQ(SealLine("D 7"), "A5EB7DA3 D 7\n");
  const std::string sealed = SealLine("F 3 1 data\\a.txt");
  // Drops the newline SealLine appends, as the lines opened above have none.
  const std::string line = sealed.substr(0, sealed.size() - 1);
  const struct {
    const char* label;
    // A std::string, because the case of zeros holds NUL bytes, where a C string would end.
    std::string line;
  } cases[] = {
      {"cut short", line.substr(0, line.size() - 3)},
      {"a byte changed", line.substr(0, line.size() - 1) + "T"},
      {"a byte added", line + " "},
      {"checksum in lower case", Lowered(SealLine("D 7").substr(0, 8)) + " D 7"},
      {"no blank after the checksum", line.substr(0, 8) + "_" + line.substr(9)},
      {"checksum cut", line.substr(2)},
      {"unsealed", "F 3 1 data\\a.txt"},
      {"empty", ""},
      {"zeros a power cut left", std::string(line.size(), '\0')},
  };
  for (const auto& c : cases) {
    std::string_view text;
    EXPECT_FALSE(OpenSealedLine(c.line, &text)) << c.label;
  }
}

}  // namespace
