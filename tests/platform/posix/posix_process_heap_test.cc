// The POSIX process heap: small blocks from malloc, large ones on huge-page boundaries, all given
// back through one free.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/process_heap.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

TEST(PosixProcessHeapTest, BlocksOfEverySizeAreUsableToTheirLastByteAndGoBack) {
  for (size_t size : {size_t{0}, size_t{100}, kHugePage - 1, kHugePage, 5 * kHugePage + 3}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<uint8_t*>(ProcessHeapAlloc(size));
    ASSERT_NE(block, nullptr);
    if (size >= kHugePage) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u);
    }
    std::memset(block, 0xA5, size);
    if (size > 0) {
      EXPECT_EQ(block[size - 1], 0xA5);
    }
    ProcessHeapFree(block);
  }
}

}  // namespace
