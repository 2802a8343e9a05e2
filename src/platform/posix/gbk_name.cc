#include "platform/posix/gbk_name.h"

#include "platform/posix/iconv_converter.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string GbkNameToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  // CP936 is the Windows code page: GBK plus the euro sign at 0x80. One descriptor per thread
  // and direction, opened on first use.
  thread_local IconvConverter converter("UTF-8", "CP936");
  return converter.Convert(gbk, std::nullopt);
}

std::string Utf8NameToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local IconvConverter converter("CP936", "UTF-8");
  return converter.Convert(utf8, std::nullopt);
}
