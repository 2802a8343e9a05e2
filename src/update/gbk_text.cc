#include "update/gbk_text.h"

void DropBrokenGbkTail(char* text) {
  char* p = text;
  while (*p != '\0') {
    const auto lead = static_cast<unsigned char>(*p);
    if (lead >= 0x81 && lead <= 0xFE) {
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
