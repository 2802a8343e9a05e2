/*
 * Converts text through iconv in pieces of up to 256 bytes, stepping over one input byte when a
 * conversion error stops it.
 */
#include "platform/posix/iconv_converter.h"

#include <cerrno>

std::string IconvConverter::Convert(std::string_view in,
                                    std::optional<std::string_view> replacement) {
  if (!ok()) return std::string(in);
  std::string out;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[256];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    // E2BIG only means the buffer is full; src has already advanced, so the next round continues
    // there.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      if (replacement) {
        out += *replacement;
      } else {
        out += *src;
      }
      ++src;
      --srcLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}
