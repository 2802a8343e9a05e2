#include "platform/gbk_path.h"

#include "platform/gbk_lead_byte.h"
#include "platform/marked_path.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsTrailByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

}  // namespace

size_t GbkCharLength(std::string_view text, size_t i) {
  return IsGbkLeadByte(text[i]) && i + 1 < text.size() && IsTrailByte(text[i + 1]) ? 2 : 1;
}

bool IsWholeGbk(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = GbkCharLength(text, i);
    if (length == 1 && (IsGbkLeadByte(text[i]) || text[i] == '\xFF')) return false;
    i += length;
  }
  return true;
}

size_t LastSeparator(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = MarkedPartLength(path); i < path.size(); i += GbkCharLength(path, i)) {
    if (IsSeparator(path[i])) last = i;
  }
  return last;
}

bool EndsInSeparator(std::string_view path) {
  return !path.empty() && LastSeparator(path) == path.size() - 1;
}
