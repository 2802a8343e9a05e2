/*
 * Checks the counting allocator through its allocate, free, live-count and leak-report calls. The
 * live count covers the whole process, so tests compare it with a value read earlier in the same
 * test and not with zero. A refused call shows up as a message box, which a RecordingUi built
 * before that call collects. The death test installs a viewer that writes to stderr instead,
 * because the parent process can only match the child's output there.
 */
#include "base/mem_alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/debug_output.h"
#include "support/base/recording_ui.h"

namespace {

// A viewer that prints its lines. It is built before main, so it outlives the leak report that
// runs at exit.
class StderrViewer final : public UiServices {
 public:
  // A non-null handle stands for a found window. SendDebugLine ignores its value, so the object's
  // own address will do.
  WindowHandle FindTopWindow(const char*, const char*) override { return this; }
  void SendDebugLine(WindowHandle, const char* text) override {
    std::fprintf(stderr, "%s\n", text);
  }
  void ShowMessageBox(WindowHandle, const char*, const char*) override {}
};
StderrViewer g_stderrViewer;

TEST(MemAllocTest, ZeroSizedBlocksAreUsableAndFreed) {
  const int before = g_MemLiveBlocks();
  void* block = g_MemAlloc(0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(g_MemLiveBlocks(), before + 1);
  g_MemFree(block);
  EXPECT_EQ(g_MemLiveBlocks(), before);
}

TEST(MemAllocTest, BlocksCarryTheirSizeAndGuardInFront) {
  auto* block = static_cast<uint8_t*>(g_MemAlloc(100));
  ASSERT_NE(block, nullptr);
  // The header lies directly in front of the returned pointer: the guard in the last four bytes,
  // the size as a signed 32-bit value in the four before.
  const auto* words = reinterpret_cast<const uint32_t*>(block);
  EXPECT_EQ(words[-1], kMemGuard);
  EXPECT_EQ(static_cast<int32_t>(words[-2]), 100);
  for (int i = 0; i < 100; ++i) block[i] = static_cast<uint8_t>(i);
  g_MemFree(block);
}

TEST(MemAllocTest, NullFreeDoesNothing) {
  RecordingUi ui;
  const int before = g_MemLiveBlocks();
  g_MemFree(nullptr);
  EXPECT_EQ(g_MemLiveBlocks(), before);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(MemAllocTest, NegativeSizesFailWithABox) {
  RecordingUi ui;
  EXPECT_EQ(g_MemAlloc(-1), nullptr);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "g_MemAlloc() Failed, Size = -1");
}

TEST(MemAllocTest, PointerIntoABlockIsRefusedAndFreesNothing) {
  RecordingUi ui;
  auto* block = static_cast<int32_t*>(g_MemAlloc(64));
  ASSERT_NE(block, nullptr);
  block[0] = 4321;        // the size word the middle pointer finds in front of its "guard"
  block[1] = 0x11111111;  // no guard
  const int live = g_MemLiveBlocks();
  // block + 2 lies 8 bytes in, so block[1] sits where a guard would be and block[0] where a size
  // would be. That is how 4321 gets into the box text.
  g_MemFree(block + 2);
  EXPECT_EQ(g_MemLiveBlocks(), live);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "g_MemFree() Failed, Size = 4321");
  // The refusal left the real block live, so its own pointer must still free it.
  g_MemFree(block);
  EXPECT_EQ(g_MemLiveBlocks(), live - 1);
}

TEST(MemAllocTest, SecondFreeIsRefusedWithoutTouchingFreedMemory) {
  // Under AddressSanitizer a read of the freed header would end the test.
  RecordingUi ui;
  void* block = g_MemAlloc(32);
  const int live = g_MemLiveBlocks();
  g_MemFree(block);
  g_MemFree(block);
  EXPECT_EQ(g_MemLiveBlocks(), live - 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  // rfind with position 0 is a starts-with test; the size shown for a block already freed is left
  // open.
  EXPECT_EQ(ui.boxes[0].rfind("g_MemFree() Failed, Size = ", 0), 0u);
}

TEST(MemAllocTest, LeakReportListsLiveBlocksNewestFirst) {
  RecordingUi ui(true);
  // The odd sizes serve as tags: the report may also list blocks of other code, and the loop below
  // picks out its own lines by these numbers.
  void* a = g_MemAlloc(11111);
  void* b = g_MemAlloc(22222);
  void* c = g_MemAlloc(33333);
  g_MemFree(b);
  g_MemReportLeaks();
  std::vector<std::string> ours;
  for (const std::string& line : ui.debugLines) {
    // 22222 is searched for although b is freed: a line for it would land in ours and break the
    // comparison.
    if (line.find("11111") != std::string::npos || line.find("22222") != std::string::npos ||
        line.find("33333") != std::string::npos) {
      ours.push_back(line);
    }
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"MemList::Leak Detected, Size = 33333",
                                            "MemList::Leak Detected, Size = 11111"}));
  g_MemFree(a);
  g_MemFree(c);
}

TEST(MemAllocDeathTest, LeaksAreReportedAtProcessEnd) {
  // The block runs in a child process, so neither the leak nor the installed viewer reaches the
  // other tests. std::exit still runs the exit-time work that prints the report, and the exit code
  // stays 0 in spite of the leak.
  EXPECT_EXIT(
      {
        InstallUiServices(&g_stderrViewer);
        AttachDebugViewer(nullptr, nullptr);
        g_MemAlloc(4242);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "MemList::Leak Detected, Size = 4242");
}

// Blocks of several megabytes, which the heap may place on huge-page boundaries.
TEST(MemAllocTest, LargeBlocksKeepTheirHeader) {
  const int before = g_MemLiveBlocks();
  // Three times 2 MiB plus one byte, 6291457 in all, so the size is no whole number of 2 MiB
  // pages.
  const int32_t size = 3 * (int32_t{2} << 20) + 1;
  auto* block = static_cast<uint8_t*>(g_MemAlloc(size));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(block)[-1], kMemGuard);
  std::memset(block, 0x5A, static_cast<size_t>(size));
  EXPECT_EQ(g_MemLiveBlocks(), before + 1);
  g_MemFree(block);
  EXPECT_EQ(g_MemLiveBlocks(), before);
}

}  // namespace
