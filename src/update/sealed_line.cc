#include "update/sealed_line.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kChecksumDigits = 8;

uint32_t Checksum(std::string_view text) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes the length as 32 bits: a journal line is far shorter.
  crc = ::crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return static_cast<uint32_t>(crc);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string SealLine(std::string_view text) {
  char checksum[kChecksumDigits + 1];
  std::snprintf(checksum, sizeof checksum, "%08X", static_cast<unsigned>(Checksum(text)));
  std::string line(checksum, kChecksumDigits);
  line += ' ';
  line += text;
  line += '\n';
  return line;
}

bool OpenSealedLine(std::string_view line, std::string_view* text) {
  if (line.size() < kChecksumDigits + 1 || line[kChecksumDigits] != ' ') return false;
  uint32_t stated = 0;
  for (size_t i = 0; i < kChecksumDigits; ++i) {
    const int digit = HexValue(line[i]);
    if (digit < 0) return false;
    stated = stated << 4 | static_cast<uint32_t>(digit);
  }
  const std::string_view rest = line.substr(kChecksumDigits + 1);
  if (Checksum(rest) != stated) return false;
  *text = rest;
  return true;
}
