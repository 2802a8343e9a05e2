/*
 * Converts the text in one iconv call and aborts on failure, so a caller does not have to check.
 */
#include "support/platform/gbk.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>

std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "no UTF-8 to GBK conversion\n");
    std::abort();
  }
  // GBK needs at most two bytes for a character and UTF-8 at least one, so this is enough.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
    std::fprintf(stderr, "not convertible to GBK: %s\n", utf8.c_str());
    std::abort();
  }
  iconv_close(cd);
  // iconv lowered dstLeft by the bytes it wrote.
  out.resize(out.size() - dstLeft);
  return out;
}
