#pragma once
#include <cstdint>

// The base library's heap: every block carries a BlockHeader with a guard word and is kept in
// MemList from g_MemAlloc to g_MemFree. Blocks still allocated at normal process end are
// reported, newest first, through DebugPrint. Not thread-safe: one thread allocates at a time.
constexpr uint32_t kMemGuard = 1234567890;

// Null (after an error box) when the heap refuses.
void* g_MemAlloc(int32_t size);
// Null does nothing. A pointer that is not the start of a live block shows an error box and
// frees nothing; in particular a second free of the same block never touches freed memory.
void g_MemFree(void* pointer);

// Live blocks, for tests and the leak report: count and total requested bytes.
int g_MemLiveBlocks();
// Sends one "MemList::Leak Detected, Size = %d" line per live block, newest first.
void g_MemReportLeaks();
