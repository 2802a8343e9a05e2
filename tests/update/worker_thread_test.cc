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
  for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

TEST_F(UpdateTest, WorkerAbandonedBeforeTheUpdateNeverTouchesTheUiOrTheGame) {
  game_.WritePackage(125, {}, {""});
  Latch latch;
  env_.onSleep = [&](int) { latch.Wait(); };
  worker_->Start();
  latch.WaitReached();  // the first sleep, before any user-interface call
  EXPECT_FALSE(worker_->busy());
  EXPECT_TRUE(worker_->Stop(false));  // never waits
  EXPECT_TRUE(worker_->finished());
  latch.Open();
  worker_.reset();  // returns once the thread is parked
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_TRUE(game_.ToolExists("ManualUpateVer.txt"));
}

TEST_F(UpdateTest, CloseGuardEndsTheWorkerWhileItWaitsForItsCloseRequest) {
  game_.WritePackage(125, {}, {""});
  std::atomic<bool> busyAtClose{true};
  std::atomic<bool> stopped{false};
  ui_.onClose = [&] {
    // What the close guard does on the user-interface thread.
    busyAtClose = worker_->busy();
    stopped = worker_->Stop(false);
  };
  worker_->Start();
  WaitUntil([&] { return ui_.closeRequests == 1 && worker_->finished(); });
  EXPECT_FALSE(busyAtClose.load());
  EXPECT_TRUE(stopped.load());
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
