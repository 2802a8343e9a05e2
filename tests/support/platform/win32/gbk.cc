/*
 * Converts UTF-8 to code page 936 by way of UTF-16, and aborts the test program with a message
 * when the text cannot be carried over exactly.
 */
#include "support/platform/gbk.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

std::string Gbk(const std::string& utf8) {
  // The conversion call treats a length of 0 as an error, which would end in the abort below.
  if (utf8.empty()) return std::string();
  const int length = static_cast<int>(utf8.size());
  const int wideLength =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wideLength > 0 ? wideLength : 0), L'\0');
  BOOL lossy = FALSE;
  int gbkLength = 0;
  if (wideLength > 0 && ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length,
                                              wide.data(), wideLength) == wideLength) {
    // Without best-fit replacements, a character that has no counterpart sets `lossy` instead of
    // turning into a similar one.
    gbkLength = ::WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr,
                                      0, nullptr, &lossy);
  }
  if (gbkLength <= 0 || lossy) {
    std::fprintf(stderr, "not convertible to GBK: %s\n", utf8.c_str());
    std::abort();
  }
  std::string out(static_cast<size_t>(gbkLength), '\0');
  ::WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, out.data(), gbkLength,
                        nullptr, nullptr);
  return out;
}
