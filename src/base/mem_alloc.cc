#include "base/mem_alloc.h"

#include <cstdlib>
#include <map>
#include <new>

#include "base/debug_output.h"
#include "base/linked_list.h"
#include "platform/process_heap.h"

namespace {

// Stands right in front of the caller's bytes: links, requested size, guard.
struct BlockHeader : ListNode {
  int32_t size = 0;
  uint32_t guard = 0;
};

// The list of live blocks, newest first, with an address index so that g_MemFree can tell a
// live block from a freed or foreign pointer without reading memory the heap may have taken back.
class MemList {
 public:
  void Add(BlockHeader* header) {
    blocks_.AddHead(header);
    byAddress_[reinterpret_cast<uintptr_t>(header + 1)] = header;
  }
  void Remove(BlockHeader* header) {
    header->Remove();
    byAddress_.erase(reinterpret_cast<uintptr_t>(header + 1));
  }
  BlockHeader* FindLive(const void* pointer) const {
    auto it = byAddress_.find(reinterpret_cast<uintptr_t>(pointer));
    return it == byAddress_.end() ? nullptr : it->second;
  }
  // The live block whose header or bytes hold the address, or null.
  BlockHeader* FindContaining(const void* pointer) const {
    auto address = reinterpret_cast<uintptr_t>(pointer);
    auto it = byAddress_.upper_bound(address);
    if (it == byAddress_.begin()) return nullptr;
    --it;
    BlockHeader* header = it->second;
    return address < it->first + static_cast<uintptr_t>(header->size) ? header : nullptr;
  }
  int Count() const { return blocks_.GetCount(); }
  void ReportLeaks() const {
    for (ListNode* node = blocks_.GetHead(); node != nullptr; node = node->GetNext()) {
      DebugPrint("MemList::Leak Detected, Size = %d", static_cast<BlockHeader*>(node)->size);
    }
  }

 private:
  LinkedList blocks_;
  std::map<uintptr_t, BlockHeader*> byAddress_;
};

MemList* g_memList = nullptr;
alignas(MemList) unsigned char g_memListStorage[sizeof(MemList)];

void ReportAtExit() {
  if (g_memList != nullptr) g_memList->ReportLeaks();
}

MemList& List() {
  if (g_memList == nullptr) {
    g_memList = new (g_memListStorage) MemList();
    std::atexit(ReportAtExit);
  }
  return *g_memList;
}

}  // namespace

void* g_MemAlloc(int32_t size) {
  MemList& list = List();
  void* raw =
      size < 0 ? nullptr : ProcessHeapAlloc(sizeof(BlockHeader) + static_cast<size_t>(size));
  if (raw == nullptr) {
    ErrorBox("g_MemAlloc() Failed, Size = %d", size);
    return nullptr;
  }
  auto* header = new (raw) BlockHeader();
  header->size = size;
  header->guard = kMemGuard;
  list.Add(header);
  return header + 1;
}

void g_MemFree(void* pointer) {
  if (pointer == nullptr) return;
  MemList& list = List();
  BlockHeader* header = list.FindLive(pointer);
  if (header == nullptr || header->guard != kMemGuard) {
    // The size word in front of the guard is read only when it lies inside a live block.
    int32_t size = 0;
    const auto* words = static_cast<const int32_t*>(pointer);
    if (header != nullptr) {
      size = header->size;
    } else if (BlockHeader* around = list.FindContaining(words - 2)) {
      if (list.FindContaining(words - 1) == around) size = words[-2];
    }
    ErrorBox("g_MemFree() Failed, Size = %d", size);
    return;
  }
  list.Remove(header);
  header->guard = 0;
  header->~BlockHeader();
  ProcessHeapFree(header);
}

int g_MemLiveBlocks() { return g_memList == nullptr ? 0 : g_memList->Count(); }

void g_MemReportLeaks() {
  if (g_memList != nullptr) g_memList->ReportLeaks();
}
