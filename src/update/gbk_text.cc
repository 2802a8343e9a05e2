#include "update/gbk_text.h"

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
