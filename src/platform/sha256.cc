/*
 * Writes each byte as two digits, high half first: 0xA5 becomes "a5".
 */
#include "platform/sha256.h"

std::string Sha256::HexText(const uint8_t digest[kDigestSize]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * kDigestSize);
  for (size_t i = 0; i < kDigestSize; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 15];
  }
  return text;
}
