/*
 * Turns GBK into UTF-8 or UTF-16 by way of wide text; null gives an empty string.
 */
#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"

std::string GbkToUtf8(const char* gbk) {
  if (gbk == nullptr) return std::string();
  return Utf8FromWide(WideFromGbk(gbk));
}

std::u16string GbkToUtf16(const char* gbk) {
  if (gbk == nullptr) return std::u16string();
  const std::wstring wide = WideFromGbk(gbk);
  // wchar_t is one UTF-16 unit on Windows, so surrogate pairs copy across intact.
  return std::u16string(wide.begin(), wide.end());
}
