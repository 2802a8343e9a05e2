#pragma once

// The system's texts are GBK: a byte from 0x81 to 0xFE starts a double-byte character, and the
// byte after it (which may be '\' or any ASCII letter) belongs to that character.
constexpr bool IsGbkLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}
