#include "platform/posix/gbk_name.h"

#include <iconv.h>

#include <cerrno>

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// One conversion descriptor per thread and direction, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; a byte that starts no convertible character is copied unchanged.
  std::string Convert(std::string_view in) {
    std::string out;
    if (!ok()) return std::string(in);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        out += *src;
        ++src;
        --srcLeft;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

}  // namespace

size_t GbkCharLength(std::string_view name, size_t i) {
  auto lead = static_cast<unsigned char>(name[i]);
  if (lead < 0x81 || lead > 0xFE || i + 1 >= name.size()) return 1;
  auto trail = static_cast<unsigned char>(name[i + 1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

std::string GbkNameToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  // CP936 is the Windows code page: GBK plus the euro sign at 0x80.
  thread_local Converter converter("UTF-8", "CP936");
  return converter.Convert(gbk);
}

std::string Utf8NameToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8);
}
