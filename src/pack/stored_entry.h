#pragma once
#include <cstdint>
#include <memory>

#include "base/mem_alloc.h"

// One pack entry in stored form: its block table followed by its blocks, exactly as they lie in a
// pack. The bytes come from the base library's heap and go back to it with the record.
struct StoredEntry {
  struct MemFreeDeleter {
    void operator()(uint8_t* bytes) const { g_MemFree(bytes); }
  };
  using Bytes = std::unique_ptr<uint8_t[], MemFreeDeleter>;

  // A buffer of n bytes (n may be 0); null when the heap refuses.
  static Bytes Allocate(uint32_t n) {
    if (n > INT32_MAX) return Bytes();
    return Bytes(static_cast<uint8_t*>(g_MemAlloc(static_cast<int32_t>(n))));
  }

  uint32_t key = 0;
  uint32_t offset = 0;        // where the stored form was found in its source; not used for writing
  uint32_t length = 0;        // plain length
  uint32_t storedLength = 0;  // bytes in data
  Bytes data;
};
