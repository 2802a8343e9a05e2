/*
 * Converts GBK text to a wide string; a null pointer gives an empty one.
 */
#include "app/win32/wide_text.h"

#include "platform/text_encoding.h"

std::wstring WideText(const char* gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk != nullptr ? gbk : "");
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");
  return std::wstring(utf16.begin(), utf16.end());
}
