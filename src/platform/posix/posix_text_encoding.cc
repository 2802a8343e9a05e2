#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/text_encoding.h"

namespace {

// Converts with iconv, replacing each byte that does not start a valid character by U+FFFD.
std::string Convert(const char* gbk, const char* toCode, const std::string& replacement) {
  std::string out;
  if (gbk == nullptr) return out;
  iconv_t cd = iconv_open(toCode, "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
  char* in = const_cast<char*>(gbk);
  size_t inLeft = std::strlen(gbk);
  char buffer[256];
  while (inLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += replacement;
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(const char* gbk) { return Convert(gbk, "UTF-8", "\xEF\xBF\xBD"); }

std::u16string GbkToUtf16(const char* gbk) {
  std::string bytes = Convert(gbk, "UTF-16LE", std::string("\xFD\xFF", 2));
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return out;
}
