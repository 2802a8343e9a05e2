/*
 * Turns GBK text into UTF-8 or UTF-16 through iconv, passing U+FFFD in the target encoding as the
 * replacement; a null text gives an empty string.
 */
#include <string_view>

#include "platform/posix/iconv_converter.h"
#include "platform/text_encoding.h"

namespace {

// Converts from GBK, replacing each byte that does not start a valid character.
std::string Convert(const char* gbk, const char* toCode, std::string_view replacement) {
  if (gbk == nullptr) return std::string();
  return IconvConverter(toCode, "GBK").Convert(gbk, replacement);
}

}  // namespace

std::string GbkToUtf8(const char* gbk) { return Convert(gbk, "UTF-8", "\xEF\xBF\xBD"); }

std::u16string GbkToUtf16(const char* gbk) {
  std::string bytes = Convert(gbk, "UTF-16LE", std::string("\xFD\xFF", 2));
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Low byte first: FD FF gives 0xFD | 0xFF << 8 = 0xFFFD. Without the unsigned casts a byte
    // from 0x80 up could sign-extend over the other half.
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return out;
}
