/*
 * Walks the sections twice: TextSize measures the text, then BuildIniText allocates it once and
 * copies every piece with Put. Put checks no bounds, so a change to what is written needs the same
 * change in TextSize.
 */
#include "base/ini_text_writer.h"

#include "base/mem_utils.h"
#include "base/text_utils.h"

namespace {

// Sums in 64 bits, so that the caller can compare the total with INT32_MAX before narrowing it.
int64_t TextSize(const IniSection* first) {
  int64_t size = 0;
  for (const IniSection* section = first; section != nullptr; section = section->next) {
    size += TextLength(section->name) + 4;  // the name's line and the empty line
    for (const IniKey* key = section->keys.next; key != nullptr; key = key->next) {
      // The 3 is '=' and CR LF: "a=1" takes 1 + 1 + 3 = 5 bytes.
      size += TextLength(key->name) + TextLength(key->value) + 3;
    }
  }
  return size;
}

uint8_t* Put(uint8_t* out, const char* text) {
  const int length = TextLength(text);
  g_MemCopyBytes(out, text, length);
  return out + length;
}

}  // namespace

bool BuildIniText(const IniSection* first, MemBlock* text, int32_t* length) {
  const int64_t size = TextSize(first);
  if (size > INT32_MAX) return false;
  *length = static_cast<int32_t>(size);
  // With no sections the result is an empty block and length 0, so the old text has to go before
  // the early return.
  text->Release();
  if (size == 0) return true;
  uint8_t* out = text->Resize(*length);
  if (out == nullptr) return false;
  for (const IniSection* section = first; section != nullptr; section = section->next) {
    out = Put(out, section->name);
    out = Put(out, "\r\n");
    for (const IniKey* key = section->keys.next; key != nullptr; key = key->next) {
      out = Put(out, key->name);
      out = Put(out, "=");
      out = Put(out, key->value);
      out = Put(out, "\r\n");
    }
    out = Put(out, "\r\n");
  }
  return true;
}
