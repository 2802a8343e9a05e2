/*
 * Measures, cuts and wraps GBK text by its byte count, always stepping over whole characters.
 */
#include "app/gbk_columns.h"

#include "platform/gbk_lead_byte.h"

namespace {

size_t CharLength(std::string_view text, size_t i) {
  // A lead byte that ends the text counts as one column, so a step never passes the end.
  return IsGbkLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

}  // namespace

int GbkColumns(std::string_view text) { return static_cast<int>(text.size()); }

std::string_view GbkPrefix(std::string_view text, int columns) {
  size_t end = 0;
  while (end < text.size()) {
    size_t next = end + CharLength(text, end);
    if (next > static_cast<size_t>(columns < 0 ? 0 : columns)) break;
    end = next;
  }
  return text.substr(0, end);
}

std::vector<std::string> WrapGbk(std::string_view text, int columns) {
  std::vector<std::string> lines;
  // With less, GbkPrefix could return nothing and the loop below would never end.
  if (columns < 2) columns = 2;  // room for one double-byte character
  do {
    std::string_view line = GbkPrefix(text, columns);
    lines.emplace_back(line);
    text.remove_prefix(line.size());
  } while (!text.empty());
  return lines;
}
