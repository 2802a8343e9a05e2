/*
 * Builds a block of exactly `size` bytes from a kind and a seed, and names the kinds for messages.
 * The C++ standard fixes the output of mt19937, and the code reduces it by modulo or shift instead
 * of a library distribution, whose results may differ between libraries.
 */
#include "support/codec/test_data.h"

#include <random>

std::vector<uint8_t> MakeTestData(TestDataKind kind, size_t size, uint32_t seed) {
  std::vector<uint8_t> data;
  data.reserve(size);
  std::mt19937 random(seed);
  switch (kind) {
    case TestDataKind::kZeros:
      data.assign(size, 0);
      break;
    case TestDataKind::kText: {
      static const char* const kWords[] = {
          "sword", "shield",   "potion", "dragon", "castle", "[Item]", "Level=", "Price=", "\r\n",
          "quest", "merchant", "gold",   "0",      "1",      "2",      "3",      " "};
      while (data.size() < size) {
        const char* word = kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        // The size check here cuts the last word short, so the block does not run over.
        for (const char* c = word; *c != '\0' && data.size() < size; ++c) {
          data.push_back(static_cast<uint8_t>(*c));
        }
      }
      break;
    }
    case TestDataKind::kRandom:
      while (data.size() < size) data.push_back(static_cast<uint8_t>(random() >> 24));
      break;
  }
  return data;
}

const char* TestDataKindName(TestDataKind kind) {
  switch (kind) {
    case TestDataKind::kZeros:
      return "Zeros";
    case TestDataKind::kText:
      return "Text";
    case TestDataKind::kRandom:
      return "Random";
  }
  // Reached by a value outside the enum. With no default label, a compiler can warn about a kind
  // without a case.
  return "Unknown";
}
