/*
 * Serves uninitialised blocks from the process heap; a zero-byte request takes one byte.
 */
#include <windows.h>

#include "platform/process_heap.h"

void* ProcessHeapAlloc(size_t size) {
  return ::HeapAlloc(::GetProcessHeap(), 0, size == 0 ? 1 : size);
}

void ProcessHeapFree(void* block) {
  if (block != nullptr) ::HeapFree(::GetProcessHeap(), 0, block);
}
