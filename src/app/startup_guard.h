#pragma once
#include "platform/instance_lock.h"

// Refuses to run beside a second copy of the tool, the running game client or the running
// online updater: all of them work on the same files. One process-wide object; the
// single-instance lock it takes is held until the process ends.
class StartupGuard {
 public:
  StartupGuard() = default;
  StartupGuard(const StartupGuard&) = delete;
  StartupGuard& operator=(const StartupGuard&) = delete;

  // True when the tool may run. Otherwise shows the reason in a message box first.
  bool CheckStartup();

 private:
  InstanceLock lock_;
};
