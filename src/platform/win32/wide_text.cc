#include "platform/win32/wide_text.h"

#include <windows.h>

#include "platform/gbk_lead_byte.h"

namespace {

constexpr UINT kGbkCodePage = 936;

// Converts the whole text, or gives false when some byte is not valid in the code page.
bool ConvertStrict(UINT codePage, std::string_view in, std::wstring* out) {
  out->clear();
  if (in.empty()) return true;
  const int length = static_cast<int>(in.size());
  const int needed =
      ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), length, nullptr, 0);
  if (needed <= 0) return false;
  out->resize(static_cast<size_t>(needed));
  return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), length, out->data(),
                               needed) == needed;
}

std::string ConvertBack(UINT codePage, std::wstring_view in) {
  if (in.empty()) return std::string();
  const int length = static_cast<int>(in.size());
  const int needed =
      ::WideCharToMultiByte(codePage, 0, in.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string out(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(codePage, 0, in.data(), length, out.data(), needed, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring WideFromGbk(std::string_view gbk) {
  std::wstring out;
  if (ConvertStrict(kGbkCodePage, gbk, &out)) return out;
  // Some bytes are not GBK: convert character by character so that only those are replaced, and a
  // lead byte without a valid trail byte does not take the next character with it.
  out.clear();
  size_t i = 0;
  while (i < gbk.size()) {
    std::wstring one;
    if (IsGbkLeadByte(gbk[i]) && i + 1 < gbk.size() &&
        ConvertStrict(kGbkCodePage, gbk.substr(i, 2), &one)) {
      out += one;
      i += 2;
    } else if (static_cast<unsigned char>(gbk[i]) < 0x80) {
      out += static_cast<wchar_t>(gbk[i]);
      ++i;
    } else {
      out += L'\xFFFD';
      ++i;
    }
  }
  return out;
}

std::string GbkFromWide(std::wstring_view wide) { return ConvertBack(kGbkCodePage, wide); }

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring out;
  if (ConvertStrict(CP_UTF8, utf8, &out)) return out;
  const int length = static_cast<int>(utf8.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  out.resize(static_cast<size_t>(needed > 0 ? needed : 0));
  if (needed > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), needed);
  return out;
}

std::string Utf8FromWide(std::wstring_view wide) { return ConvertBack(CP_UTF8, wide); }
