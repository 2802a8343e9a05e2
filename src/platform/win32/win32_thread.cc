#include <process.h>
#include <windows.h>

#include "platform/platform_thread.h"

struct PlatformThread::Handle {
  HANDLE thread;
};

namespace {

struct Launch {
  PlatformThread::Body body;
  void* context;
};

unsigned __stdcall ThreadEntry(void* argument) {
  {
    std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
    launch->body(launch->context);
  }
  return 0;
}

}  // namespace

PlatformThread::PlatformThread() = default;

PlatformThread::~PlatformThread() { Join(); }

bool PlatformThread::Start(Body body, void* context) {
  if (handle_ != nullptr || body == nullptr) return false;
  // Handed to the new thread, which owns it once it runs.
  auto launch = std::make_unique<Launch>(Launch{body, context});
  unsigned threadId = 0;
  // Through the C run-time library, so that the thread's own C library state is set up.
  const uintptr_t thread = ::_beginthreadex(nullptr, 0, &ThreadEntry, launch.get(), 0, &threadId);
  if (thread == 0) return false;
  launch.release();
  handle_ = std::make_unique<Handle>(Handle{reinterpret_cast<HANDLE>(thread)});
  id_ = threadId;
  return true;
}

bool PlatformThread::Join() {
  if (handle_ == nullptr) return false;
  ::WaitForSingleObject(handle_->thread, INFINITE);
  ::CloseHandle(handle_->thread);
  handle_.reset();
  return true;
}

bool PlatformThread::ForceEnd() {
  if (handle_ == nullptr) return false;
  // Only ever done while the thread waits for the user interface or before it touched anything
  // shared: it holds no lock then.
  ::TerminateThread(handle_->thread, 0);
  ::CloseHandle(handle_->thread);
  handle_.reset();
  return true;
}

bool PlatformThread::IsAttached() const { return handle_ != nullptr; }

void PlatformThread::ParkForever() {
  for (;;) ::Sleep(INFINITE);
}
