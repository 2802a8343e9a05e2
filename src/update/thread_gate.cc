/*
 * Lets another thread stop a worker from touching its object, through a state and a flag under one
 * mutex. Call Abandon before WaitUntilQuiet, or the worker may resume after the wait.
 */
#include "update/thread_gate.h"

#include "platform/platform_thread.h"

void ThreadGate::Park(std::unique_lock<std::mutex>& lock) {
  state_ = State::kParked;
  changed_.notify_all();
  // Parking never returns, so a mutex still held here would block every waiter.
  lock.unlock();
  PlatformThread::ParkForever();
}

void ThreadGate::Enter() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (abandoned_) Park(lock);
  state_ = State::kOutside;
}

void ThreadGate::Leave() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (abandoned_) Park(lock);
  state_ = State::kWorking;
}

void ThreadGate::Checkpoint() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (abandoned_) Park(lock);
}

bool ThreadGate::EndBody() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The state stays kWorking here, so a waiter holds on until Done.
  if (!abandoned_) return true;
  state_ = State::kDone;
  changed_.notify_all();
  return false;
}

void ThreadGate::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State::kDone;
  changed_.notify_all();
}

void ThreadGate::Abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
}

bool ThreadGate::abandoned() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return abandoned_;
}

void ThreadGate::WaitUntilQuiet() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return state_ != State::kWorking; });
}
