/*
 * Feeds small frequency tables to LhaCodeBuilder and checks the root, code lengths and codes it
 * returns. The Build helper sets up the arrays the builder works in and copies the results into
 * int vectors. The cases go from tables with no real tree, through ties and canonical numbering,
 * to a tree too deep for 16-bit codes.
 */
#include "codec/lha_code_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct BuiltCode {
  int root = 0;
  std::vector<int> lengths;
  std::vector<int> codes;
};

BuiltCode Build(const std::vector<uint16_t>& symbolFrequencies) {
  int n = static_cast<int>(symbolFrequencies.size());
  std::vector<uint16_t> frequencies(symbolFrequencies);
  // Leaves room for the merged nodes, numbered from n up: n symbols need at most n - 1 of them.
  // The table must not be empty, or this size would wrap around.
  frequencies.resize(2 * symbolFrequencies.size() - 1);
  std::vector<uint8_t> lengths(symbolFrequencies.size(), 0xEE);
  std::vector<uint16_t> codes(symbolFrequencies.size(), 0xEEEE);
  LhaCodeBuilder builder;
  BuiltCode built;
  built.root = builder.Build(n, frequencies.data(), lengths.data(), codes.data());
  built.lengths.assign(lengths.begin(), lengths.end());
  built.codes.assign(codes.begin(), codes.end());
  return built;
}

// A root below the symbol count is itself the only symbol, and its code takes zero bits.
TEST(LhaCodeBuilderTest, FewerThanTwoSymbolsGiveASingleSymbolRoot) {
  BuiltCode none = Build({0, 0, 0, 0});
  EXPECT_EQ(none.root, 0);
  EXPECT_EQ(none.lengths, std::vector<int>(4, 0));
  BuiltCode one = Build({0, 0, 7, 0});
  EXPECT_EQ(one.root, 2);
  EXPECT_EQ(one.lengths, std::vector<int>(4, 0));
  EXPECT_EQ(one.codes[2], 0);
}

TEST(LhaCodeBuilderTest, HeapOrderDecidesWhichOfEqualSymbolsGetsTheShortCode) {
  // Symbols 0 and 2 leave the heap first and are merged, so symbol 1 gets the 1-bit code.
  BuiltCode built = Build({1, 1, 1});
  EXPECT_EQ(built.root, 4);
  EXPECT_EQ(built.lengths, (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(built.codes, (std::vector<int>{0b10, 0b0, 0b11}));
}

TEST(LhaCodeBuilderTest, CanonicalCodesFollowLengthThenSymbol) {
  // Merging 1 + 1, then 2 + 2, then 4 + 5 gives depths 3, 3, 2 and 1. The code of unused symbol 4
  // is not checked, as its length 0 means it has none.
  BuiltCode built = Build({5, 1, 1, 2, 0});
  EXPECT_EQ(built.lengths, (std::vector<int>{1, 3, 3, 2, 0}));
  EXPECT_EQ(built.codes[0], 0b0);
  EXPECT_EQ(built.codes[3], 0b10);
  EXPECT_EQ(built.codes[1], 0b110);
  EXPECT_EQ(built.codes[2], 0b111);
}

TEST(LhaCodeBuilderTest, DeepTreesAreCutTo16BitsAndStayComplete) {
  // Fibonacci frequencies make a tree 19 levels deep. Counting the five deepest leaves at 16
  // over-fills the code space by 3; the fix-up moves leaves down from depths 15, 14 and 15.
  std::vector<uint16_t> frequencies(510, 0);
  std::vector<int> symbols;
  uint16_t a = 1;
  uint16_t b = 1;
  for (int k = 0; k < 20; ++k) {
    int symbol = 7 + 23 * k;
    symbols.push_back(symbol);
    frequencies[symbol] = a;
    // The last sum computed is 17711, so nothing overflows 16 bits.
    uint16_t next = static_cast<uint16_t>(a + b);
    a = b;
    b = next;
  }
  BuiltCode built = Build(frequencies);
  EXPECT_GE(built.root, 510);
  std::vector<int> lengths;
  uint32_t space = 0;
  for (int symbol : symbols) {
    lengths.push_back(built.lengths[symbol]);
    // A code of length L fills 2^(16 - L) of the 65536 slots, so length 1 takes 32768; a complete
    // code fills them exactly.
    space += 1u << (16 - built.lengths[symbol]);
  }
  EXPECT_EQ(lengths, (std::vector<int>{16, 16, 16, 16, 16, 16, 15, 13, 12, 11,
                                       10, 9,  8,  7,  6,  5,  4,  3,  2,  1}));
  EXPECT_EQ(space, 65536u);
}

}  // namespace
