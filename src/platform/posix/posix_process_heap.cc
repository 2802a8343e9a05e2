#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process_heap.h"

namespace {

constexpr size_t kHugePageSize = size_t{2} << 20;

}  // namespace

// Large blocks start on a huge-page boundary and ask for huge pages: their first touch then costs
// one fault per 2 MiB instead of one per 4 KiB, which dominates filling a fresh block of many
// MiB. Both kinds go back through free().
void* ProcessHeapAlloc(size_t size) {
  if (size < kHugePageSize) return std::malloc(size == 0 ? 1 : size);
  void* block = nullptr;
  if (::posix_memalign(&block, kHugePageSize, size) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // A refusal costs only speed.
  ::madvise(block, (size + page - 1) / page * page, MADV_HUGEPAGE);
#endif
  return block;
}

void ProcessHeapFree(void* block) { std::free(block); }
