#pragma once
#include <cstdint>

// Byte utilities on counts given by the caller, with no checks. Copies must not overlap.
void g_MemCopyBytes(void* destination, const void* source, int64_t n);
void g_MemCopyBlocks(void* destination, const void* source, int64_t n);
int g_MemEqual(const void* a, const void* b, int64_t n);
void g_MemClear(void* p, int64_t n);
void g_MemFillBytes(void* p, int64_t n, uint8_t value);
void g_MemFillWords16(void* p, int64_t count, uint16_t value);
void g_MemFillWords32(void* p, int64_t count, uint32_t value);
