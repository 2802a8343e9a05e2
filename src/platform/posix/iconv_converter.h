#pragma once
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

// One iconv conversion descriptor between two encodings, closed on destruction.
class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvConverter() {
    if (ok()) iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts the whole text. A byte that starts no convertible character is replaced by
  // `replacement`, or copied unchanged when there is none, and conversion goes on after it. A
  // descriptor the system could not open gives the text unchanged.
  std::string Convert(std::string_view in, std::optional<std::string_view> replacement);

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};
