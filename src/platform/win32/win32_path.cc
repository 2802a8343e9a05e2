/*
 * Carries paths between the system's GBK or marked form and Windows' UTF-16. Text that GBK cannot
 * give back unchanged leaves in the marked form, which WidePath decodes again.
 */
#include "platform/win32/win32_path.h"

#include "platform/marked_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/wtf8_text.h"

namespace {

bool ConvertsBack(std::wstring_view wide) { return WideFromGbk(GbkFromWide(wide)) == wide; }

bool NameRoundTrips(std::string_view wtf8) { return ConvertsBack(WideFromWtf8(wtf8)); }

std::string NameToGbk(std::string_view wtf8) { return GbkFromWide(WideFromWtf8(wtf8)); }

}  // namespace

std::wstring WidePath(const char* path) {
  std::string head;
  std::string_view tail;
  if (path == nullptr || !DecodeMarkedPath(path, &head, &tail))
    return WideFromGbk(path != nullptr ? path : "");
  std::wstring wide = WideFromWtf8(head);
  // Undoes the '/' that SystemPathFromWide writes into the marked part; the GBK tail keeps its
  // separators as they are.
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide + WideFromGbk(tail);
}

std::string SystemPathFromWide(std::wstring_view wide) {
  if (ConvertsBack(wide)) return GbkFromWide(wide);
  std::string native = Wtf8FromWide(wide);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return MarkedPathFromNative(native, &NameRoundTrips, &NameToGbk);
}
