/*
 * Runs a body on a POSIX thread, tracked by a handle that is set from a successful Start until
 * Join or ForceEnd. Start refuses while a thread is attached. The destructor joins, so destroying
 * an attached object blocks until the body returns.
 */
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "platform/platform_thread.h"

struct PlatformThread::Handle {
  pthread_t thread;
};

namespace {

struct Launch {
  PlatformThread::Body body;
  void* context;
};

void* ThreadEntry(void* argument) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
  launch->body(launch->context);
  return nullptr;
}

std::atomic<uint32_t> g_nextId{1};

}  // namespace

PlatformThread::PlatformThread() = default;

PlatformThread::~PlatformThread() { Join(); }

bool PlatformThread::Start(Body body, void* context) {
  if (handle_ != nullptr || body == nullptr) return false;
  auto handle = std::make_unique<Handle>();
  // Handed to the new thread, which owns it once it runs.
  auto launch = std::make_unique<Launch>(Launch{body, context});
  if (::pthread_create(&handle->thread, nullptr, ThreadEntry, launch.get()) != 0) return false;
  // Given up only after the thread exists: ThreadEntry then frees it, while on failure the
  // unique_ptr still does.
  launch.release();
  handle_ = std::move(handle);
  id_ = g_nextId.fetch_add(1);
  return true;
}

bool PlatformThread::Join() {
  if (handle_ == nullptr) return false;
  ::pthread_join(handle_->thread, nullptr);
  handle_.reset();
  return true;
}

// Detaches without stopping the thread, so what its context points to must outlive the body.
bool PlatformThread::ForceEnd() {
  if (handle_ == nullptr) return false;
  ::pthread_detach(handle_->thread);
  handle_.reset();
  return true;
}

bool PlatformThread::IsAttached() const { return handle_ != nullptr; }

void PlatformThread::ParkForever() {
  for (;;) ::pause();
}
