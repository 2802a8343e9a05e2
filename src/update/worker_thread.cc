#include "update/worker_thread.h"

namespace {

// What the thread holds: its object, and a share of the gate that outlives an abandoned object.
struct ThreadStart {
  WorkerThread* worker;
  std::shared_ptr<ThreadGate> gate;
};

}  // namespace

WorkerThread::WorkerThread() : gate_(std::make_shared<ThreadGate>()) {}

WorkerThread::~WorkerThread() { WaitBeforeDestruction(); }

void WorkerThread::WaitBeforeDestruction() {
  if (gate_->abandoned()) {
    gate_->WaitUntilQuiet();
    return;
  }
  if (!thread_.IsAttached()) return;
  if (!finished_.load()) stopRequested_ = true;
  // A thread that ended by itself is joined too: it may still be on its way out.
  thread_.Join();
}

void WorkerThread::Start() {
  if (!finished_.load() || gate_->abandoned()) return;
  thread_.Join();  // a previous thread that ended by itself
  auto start = std::make_unique<ThreadStart>(ThreadStart{this, gate_});
  stopRequested_ = false;
  finished_ = false;
  if (!thread_.Start(&WorkerThread::ThreadMain, start.get())) {
    stopRequested_ = true;
    finished_ = true;
    return;
  }
  start.release();
  threadId_ = thread_.id();
}

void WorkerThread::ThreadMain(void* context) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(context));
  std::shared_ptr<ThreadGate> gate = start->gate;
  WorkerThread* worker = start->worker;
  worker->Run();
  if (!gate->EndBody()) return;
  worker->OnFinish();
  gate->Done();
}

bool WorkerThread::Stop(bool wait) {
  if (finished_.load() || !thread_.IsAttached()) return false;
  if (wait) {
    stopRequested_ = true;
    thread_.Join();
    return true;
  }
  gate_->Abandon();
  // A system that ends the thread at once must not catch it inside its own work, holding a lock
  // or half-way through a change: first let it park or be outside (in the user interface or a
  // sleep), which it is already at the moments a forced stop is meant for.
  gate_->WaitUntilQuiet();
  thread_.ForceEnd();
  finished_ = true;
  return true;
}

void WorkerThread::Run() {
  ThreadGate* gate = gate_.get();
  while (!stopRequested_.load()) {
    Step();
    gate->Checkpoint();
  }
}

void WorkerThread::OnFinish() { finished_ = true; }

void WorkerThread::Step() {}
