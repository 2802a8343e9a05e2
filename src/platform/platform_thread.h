#pragma once
#include <cstdint>
#include <memory>

// One thread of the system, started on a plain function. The thread stays attached to this object
// until it is joined or forced to end; destroying an attached thread joins it.
class PlatformThread {
 public:
  using Body = void (*)(void* context);

  PlatformThread();
  ~PlatformThread();
  PlatformThread(const PlatformThread&) = delete;
  PlatformThread& operator=(const PlatformThread&) = delete;

  // Starts the thread on body(context) with the default stack size. False when the system refuses
  // or a thread is still attached.
  bool Start(Body body, void* context);
  // Waits with no time limit for the thread to end and releases it. False when none is attached.
  bool Join();
  // Lets go of the thread without waiting. Where the system can end a thread at once (Windows),
  // it is ended. POSIX has no safe way to do that: the thread runs on, detached, and the caller
  // must see to it that it never again touches anything the rest of the process still uses.
  // False when none is attached.
  bool ForceEnd();
  bool IsAttached() const;
  // A number identifying the thread within the process; 0 when none was started.
  uint32_t id() const { return id_; }

  // Blocks the calling thread for the rest of the process's life.
  [[noreturn]] static void ParkForever();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  uint32_t id_ = 0;
};
