// Threads on Windows: joined after their body, or ended at once by force.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "platform/platform_thread.h"

namespace {

struct Probe {
  std::atomic<bool> started{false};
  std::atomic<bool> passedTheWait{false};
  HANDLE never = nullptr;
};

void WaitForever(void* context) {
  auto* probe = static_cast<Probe*>(context);
  probe->started.store(true);
  ::WaitForSingleObject(probe->never, INFINITE);
  probe->passedTheWait.store(true);
}

void MarkStarted(void* context) { static_cast<Probe*>(context)->started.store(true); }

TEST(Win32ThreadTest, ForceEndStopsABlockedThreadAtOnce) {
  Probe probe;
  probe.never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PlatformThread thread;
  ASSERT_TRUE(thread.Start(&WaitForever, &probe));
  EXPECT_NE(thread.id(), 0u);
  while (!probe.started.load()) ::Sleep(1);
  EXPECT_TRUE(thread.ForceEnd());
  EXPECT_FALSE(thread.IsAttached());
  EXPECT_FALSE(thread.ForceEnd());
  // Even a wake-up now finds no thread left to run on.
  ::SetEvent(probe.never);
  ::Sleep(50);
  EXPECT_FALSE(probe.passedTheWait.load());
  ::CloseHandle(probe.never);
}

TEST(Win32ThreadTest, JoinWaitsForTheBody) {
  Probe probe;
  PlatformThread thread;
  ASSERT_TRUE(thread.Start(&MarkStarted, &probe));
  EXPECT_FALSE(thread.Start(&MarkStarted, &probe));  // one thread at a time
  EXPECT_TRUE(thread.Join());
  EXPECT_TRUE(probe.started.load());
  EXPECT_FALSE(thread.Join());
}

}  // namespace
