/*
 * Handles terminated byte strings in buffers whose size is not checked, and hashes names into
 * 32-bit keys. Copies measure the source before moving it with memcpy, so source and destination
 * must not overlap; appending is the same copy aimed at the destination's terminator. The two
 * public hashes share one loop and differ only in the mask applied at the end.
 */
#include "base/text_utils.h"

#include <cstring>
#include <vector>

int TextLength(const char* s) { return static_cast<int>(std::strlen(s)); }

char* TextEnd(char* s) { return s + std::strlen(s); }

void TextCopy(char* dst, const char* src) { std::memcpy(dst, src, std::strlen(src) + 1); }

// The strnlen call keeps the read within n bytes of src. With n = 3, "abcdef" writes "abc" and a
// terminator; a negative n writes an empty text.
void TextCopyMax(char* dst, const char* src, int n) {
  size_t length = strnlen(src, static_cast<size_t>(n < 0 ? 0 : n));
  std::memcpy(dst, src, length);
  dst[length] = '\0';
}

void TextAppend(char* dst, const char* src) { TextCopy(TextEnd(dst), src); }

void TextAppendMax(char* dst, const char* src, int n) { TextCopyMax(TextEnd(dst), src, n); }

int TextEquals(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 1 : 0; }

int TextEqualsPrefix(const char* a, const char* b, int n) {
  size_t m = static_cast<size_t>(n < 0 ? 0 : n);
  m = strnlen(a, m);
  m = strnlen(b, m);
  return std::memcmp(a, b, m) == 0 ? 1 : 0;
}

void TextToUpper(char* s) {
  for (; *s != '\0'; ++s) {
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
  }
}

void TextToLower(char* s) {
  unsigned char before = 0;
  for (; *s != '\0'; ++s) {
    // For the bytes B0 A1 41 the 'A' stays a capital, because the byte before it, A1, is 0x80 or
    // above.
    auto c = static_cast<unsigned char>(*s);
    if (c >= 'A' && c <= 'Z' && before < 0x80) *s = static_cast<char>(c - 'A' + 'a');
    before = c;
  }
}

// An empty `find` matches at once, so `repl` is put in front. The text is assembled aside, because
// its tail may have to move either way; s must have room for the longer result.
void TextReplaceFirst(char* s, const char* find, const char* repl) {
  const size_t sLength = std::strlen(s);
  const size_t findLength = std::strlen(find);
  if (findLength > sLength) return;
  const char* found = nullptr;
  for (size_t i = 0; i + findLength <= sLength; ++i) {
    if (std::memcmp(s + i, find, findLength) == 0) {
      found = s + i;
      break;
    }
  }
  if (found == nullptr) return;
  const size_t at = static_cast<size_t>(found - s);
  const size_t replLength = std::strlen(repl);
  std::vector<char> result;
  result.reserve(sLength - findLength + replLength + 1);
  result.insert(result.end(), s, s + at);
  result.insert(result.end(), repl, repl + replLength);
  result.insert(result.end(), s + at + findLength, s + sLength + 1);
  std::memcpy(s, result.data(), result.size());
}

namespace {

// Each byte, taken as signed, is weighted by its 1-based position; the running value is reduced
// modulo 0x8000000B and multiplied by -17, all in 32-bit unsigned arithmetic.
uint32_t NameHash(const char* s, uint32_t mask) {
  uint32_t h = 0;
  for (uint32_t k = 1; *s != '\0'; ++s, ++k) {
    // The cast through signed char makes byte FF count as -1 even where plain char is unsigned.
    auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*s)));
    uint32_t t = k * c + h;
    h = (t % 0x8000000Bu) * 0xFFFFFFEFu;
  }
  return h ^ mask;
}

}  // namespace

uint32_t IniNameHash(const char* s) { return NameHash(s, 0x12345678u); }
uint32_t PackNameHash(const char* s) { return NameHash(s, 0x7AE8D31Fu); }
