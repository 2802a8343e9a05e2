/*
 * Wraps the C library's memory routines and adds fills by 16-bit and 32-bit words. The 64-bit
 * counts are signed, and zero or a negative count does nothing; cast to size_t, a negative one
 * would become huge.
 */
#include "base/mem_utils.h"

#include <cstring>

#include "base/little_endian.h"

// The C library's routines already move whole words (and wider) before the tail bytes.
void g_MemCopyBytes(void* destination, const void* source, int64_t n) {
  if (n > 0) std::memcpy(destination, source, static_cast<size_t>(n));
}

void g_MemCopyBlocks(void* destination, const void* source, int64_t n) {
  if (n > 0) std::memcpy(destination, source, static_cast<size_t>(n));
}

int g_MemEqual(const void* a, const void* b, int64_t n) {
  // Nothing to compare counts as equal, and the pointers are not read.
  if (n <= 0) return 1;
  return std::memcmp(a, b, static_cast<size_t>(n)) == 0 ? 1 : 0;
}

void g_MemClear(void* p, int64_t n) {
  if (n > 0) std::memset(p, 0, static_cast<size_t>(n));
}

void g_MemFillBytes(void* p, int64_t n, uint8_t value) {
  if (n > 0) std::memset(p, value, static_cast<size_t>(n));
}

// The count is in words, not bytes: 3 words cover 6 bytes.
void g_MemFillWords16(void* p, int64_t count, uint16_t value) {
  auto* bytes = static_cast<uint8_t*>(p);
  for (int64_t i = 0; i < count; ++i) StoreLE16(bytes + 2 * i, value);
}

// Here 3 words cover 12 bytes.
void g_MemFillWords32(void* p, int64_t count, uint32_t value) {
  auto* bytes = static_cast<uint8_t*>(p);
  for (int64_t i = 0; i < count; ++i) StoreLE32(bytes + 4 * i, value);
}
