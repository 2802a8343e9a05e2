#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/platform_thread.h"
#include "update/thread_gate.h"

// A thread base class: owns one thread, runs the virtual body on it, and stops it politely (ask
// and wait) or by force. `finished` is true whenever no thread of this object runs.
//
// The forced stop (Stop(false)) never waits. Where the system cannot end a thread safely (POSIX)
// it abandons the thread instead: the thread is detached and parks for good at the next pass of
// its gate (ThreadGate), which a derived body passes around every user-interface call and sleep;
// after its body it neither runs OnFinish nor touches the object again. The destructor of an
// abandoned worker waits only until the thread is parked, inside such a call or gone, which is
// the short work between two gates. A call the thread is inside when it is abandoned returns into
// the gate, so whatever that call uses (the user interface) must stay usable until it returns or
// the process ends.
class WorkerThread {
 public:
  WorkerThread();
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the thread on Run. On failure nothing is reported; finished and stopRequested are set.
  // A second Start while a thread of this object still runs does nothing.
  void Start();
  // Wait: asks the body to end and waits for it with no time limit. No wait: ends the thread at
  // once (see above) without OnFinish. False, changing nothing, when no thread runs.
  bool Stop(bool wait);

  bool finished() const { return finished_.load(); }
  bool stopRequested() const { return stopRequested_.load(); }
  uint32_t threadId() const { return threadId_; }

  // The thread's body; the base class calls Step until a stop is asked. Public so that a caller
  // can run a body synchronously on its own thread.
  virtual void Run();

 protected:
  // Runs on the thread right after the body returns.
  virtual void OnFinish();
  virtual void Step();
  // The gate an abandoned thread parks at; shared with the thread.
  ThreadGate* gate() const { return gate_.get(); }
  // What the destructor does: a thread that has not finished is asked to stop and waited for;
  // an abandoned one only until it is quiet. A derived class whose body uses its own fields calls
  // this first in its destructor, before those fields are gone.
  void WaitBeforeDestruction();

 private:
  static void ThreadMain(void* context);

  std::atomic<bool> finished_{true};
  uint32_t threadId_ = 0;
  PlatformThread thread_;
  std::atomic<bool> stopRequested_{true};
  std::shared_ptr<ThreadGate> gate_;
};
