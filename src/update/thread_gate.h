#pragma once
#include <condition_variable>
#include <mutex>

// Where an abandoned worker thread stops for good. A forced stop cannot end a thread safely on
// every system, so it abandons the worker instead: the worker passes this gate before and after
// every call that leaves its own work (user interface, sleeps), and once abandoned it parks there
// for the rest of the process's life, never reaching the user interface or its own object again.
// The gate is shared by the thread and its object, so it outlives an object destroyed meanwhile.
class ThreadGate {
 public:
  ThreadGate() = default;
  ThreadGate(const ThreadGate&) = delete;
  ThreadGate& operator=(const ThreadGate&) = delete;

  // Worker thread, around an outside call: Enter parks an abandoned worker, otherwise marks it as
  // outside its own work until Leave; Leave parks it when it was abandoned meanwhile.
  void Enter();
  void Leave();
  // Worker thread, between two pieces of its own work: parks an abandoned worker.
  void Checkpoint();
  // Worker thread, after its body: true when the object may still be used (not abandoned); the
  // caller then reports Done once it has let go of the object.
  bool EndBody();
  void Done();

  // Any thread: from now on the worker parks at its next gate.
  void Abandon();
  bool abandoned() const;
  // Waits until an abandoned worker no longer touches its object: parked, inside an outside call,
  // or done. Bounded by the work between two gates.
  void WaitUntilQuiet();

 private:
  enum class State { kWorking, kOutside, kParked, kDone };
  [[noreturn]] void Park(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kWorking;
  bool abandoned_ = false;
};

// Passes a gate for a scope: Enter on construction, Leave on destruction.
class GatePass {
 public:
  explicit GatePass(ThreadGate* gate) : gate_(gate) { gate_->Enter(); }
  ~GatePass() { gate_->Leave(); }
  GatePass(const GatePass&) = delete;
  GatePass& operator=(const GatePass&) = delete;

 private:
  ThreadGate* gate_;
};
