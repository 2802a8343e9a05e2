#include "update/gbk_text.h"

#include <cstdio>
#include <cstring>

#include "platform/gbk_lead_byte.h"

void DropBrokenGbkTail(char* text) {
  char* p = text;
  while (*p != '\0') {
    if (IsGbkLeadByte(*p)) {
      if (p[1] == '\0') {
        *p = '\0';
        return;
      }
      p += 2;
    } else {
      ++p;
    }
  }
}

void EscapeControlBytes(const char* text, char* out, size_t outSize) {
  size_t used = 0;
  for (const char* p = text; *p != '\0';) {
    const auto byte = static_cast<unsigned char>(*p);
    char piece[5] = {*p, '\0', '\0', '\0', '\0'};
    size_t length = 1;
    if (IsGbkLeadByte(*p) && p[1] != '\0') {
      piece[1] = p[1];
      length = 2;
    } else if (byte == '\r' || byte == '\n' || byte == '\t') {
      piece[0] = '\\';
      piece[1] = byte == '\r' ? 'r' : byte == '\n' ? 'n' : 't';
      length = 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      // Four characters and the terminator fill piece exactly.
      std::snprintf(piece, sizeof piece, "\\x%02X", byte);
      length = 4;
    }
    // Equality stops too, which keeps a byte for the terminator: a four-character escape needs
    // outSize of at least 5 when out is still empty.
    if (used + length >= outSize) break;
    std::memcpy(out + used, piece, length);
    used += length;
    p += IsGbkLeadByte(*p) && p[1] != '\0' ? 2 : 1;
  }
  out[used] = '\0';
}

std::string KeepGbkTail(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  constexpr char kEllipsis[] = "...";
  const size_t room = maxBytes < sizeof kEllipsis ? 0 : maxBytes - (sizeof kEllipsis - 1);
  // Characters are told apart from the start: a second byte may look like a lead byte.
  size_t start = 0;
  while (start < text.size() && text.size() - start > room)
    start += IsGbkLeadByte(text[start]) && start + 1 < text.size() ? 2 : 1;
  return kEllipsis + text.substr(start);
}
