#include <cstdlib>

#include "platform/process_heap.h"

void* ProcessHeapAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
void ProcessHeapFree(void* block) { std::free(block); }
