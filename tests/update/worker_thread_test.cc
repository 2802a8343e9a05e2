// The worker thread: polite and forced stops, and an abandoned update worker that must never
// reach its user interface again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "update/update_fixture.h"
#include "update/worker_thread.h"

namespace {

// A base-class thread whose Step counts and yields.
class CountingThread final : public WorkerThread {
 public:
  std::atomic<int> steps{0};

 protected:
  void Step() override {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

void WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 5000 && !condition(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(condition());
}

// One-shot latch: the worker waits at it until the test opens it.
class Latch {
 public:
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void WaitReached() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return reached_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool WaitOpenFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool open_ = false;
};

TEST(WorkerThreadTest, StopsAnswerWhetherAThreadRan) {
  CountingThread idle;
  EXPECT_TRUE(idle.finished());
  EXPECT_FALSE(idle.Stop(true));
  EXPECT_FALSE(idle.Stop(false));

  CountingThread polite;
  polite.Start();
  EXPECT_FALSE(polite.finished());
  WaitUntil([&] { return polite.steps.load() > 0; });
  EXPECT_TRUE(polite.Stop(true));
  EXPECT_TRUE(polite.finished());  // OnFinish ran after the loop saw the flag
  const int steps = polite.steps.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(polite.steps.load(), steps);
  EXPECT_FALSE(polite.Stop(true));

  CountingThread forced;
  forced.Start();
  WaitUntil([&] { return forced.steps.load() > 0; });
  EXPECT_TRUE(forced.Stop(false));
  EXPECT_TRUE(forced.finished());
  EXPECT_FALSE(forced.Stop(false));
  // The abandoned thread parks at its next pass: its steps stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int parkedAt = forced.steps.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(forced.steps.load(), parkedAt);
}

TEST_F(UpdateTest, DestroyingARunningWorkerWaitsForItsBody) {
  game_.WritePackage(125, {}, {""});
  Latch latch;
  env_.onSleep = [&](int) {
    static std::atomic<int> calls{0};
    if (calls.fetch_add(1) == 0) latch.Wait();
  };
  worker_->Start();
  latch.WaitReached();
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    latch.Open();
  });
  worker_.reset();
  opener.join();
  EXPECT_EQ(ui_.events.back(), "close");
  EXPECT_EQ(game_.Read("Server.Ini"),
            "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=7\r\nUpdate ToolVer=8\r\n"
            "Update AppeVer=9\r\n\r\n");
}

// An abandoned thread may still be inside the call it was in; what that call uses must outlive
// it. The hooks below keep their latches on the heap and copy them before waiting, so the thread
// needs nothing of the fixture once it has signalled its way out.

TEST_F(UpdateTest, WorkerAbandonedBeforeTheUpdateNeverTouchesTheUiOrTheGame) {
  game_.WritePackage(125, {}, {""});
  auto sleeping = std::make_shared<Latch>();
  auto leaving = std::make_shared<Latch>();
  env_.onSleep = [sleeping, leaving](int) {
    auto in = sleeping;
    auto out = leaving;
    in->Wait();
    out->Open();
  };
  worker_->Start();
  sleeping->WaitReached();  // the first sleep, before any user-interface call
  EXPECT_FALSE(worker_->busy());
  EXPECT_TRUE(worker_->Stop(false));  // never waits
  EXPECT_TRUE(worker_->finished());
  sleeping->Open();
  // Where the system lets the abandoned thread run on (POSIX), it leaves the sleep now and parks
  // at its next gate; where the stop ended it (Windows), nothing is left to leave.
  leaving->WaitOpenFor(std::chrono::seconds(1));
  worker_.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_TRUE(game_.ToolExists("ManualUpateVer.txt"));
}

TEST_F(UpdateTest, CloseGuardEndsTheWorkerWhileItWaitsForItsCloseRequest) {
  game_.WritePackage(125, {}, {""});
  // The worker waits in its close request until the user-interface thread (here the test's) has
  // handled it, as a synchronous cross-thread request does.
  auto request = std::make_shared<Latch>();
  ui_.onClose = [request] {
    auto handled = request;
    handled->Wait();
  };
  worker_->Start();
  request->WaitReached();
  // The close guard.
  EXPECT_FALSE(worker_->busy());
  EXPECT_TRUE(worker_->Stop(false));
  EXPECT_TRUE(worker_->finished());
  request->Open();
  worker_.reset();
  EXPECT_EQ(ui_.events.back(), "close");
}

TEST_F(UpdateTest, ClosingAfterAFailedVersionCheckLeavesTheEndedWorkerAlone) {
  std::remove((game_.dir().path() + "/Server.Ini").c_str());
  worker_->Start();
  WaitUntil([&] { return worker_->finished(); });
  EXPECT_FALSE(worker_->Stop(false));
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kVersionCheckFailed);
  EXPECT_EQ(ui_.closeRequests, 0);
}

}  // namespace
