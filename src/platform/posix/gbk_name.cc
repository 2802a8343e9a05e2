#include "platform/posix/gbk_name.h"

#include "platform/gbk_lead_byte.h"
#include "platform/posix/iconv_converter.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

size_t GbkCharLength(std::string_view name, size_t i) {
  if (!IsGbkLeadByte(name[i]) || i + 1 >= name.size()) return 1;
  auto trail = static_cast<unsigned char>(name[i + 1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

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
