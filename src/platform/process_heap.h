#pragma once
#include <cstddef>

// The process heap under the memory manager. Null when the heap refuses.
void* ProcessHeapAlloc(size_t size);
void ProcessHeapFree(void* block);
