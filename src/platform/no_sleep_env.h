#pragma once
#include "platform/env_wrapper.h"

// The target environment with sleeps that return at once, for runs that measure or fuzz work
// whose fixed pauses only make the user wait.
class NoSleepEnv final : public EnvWrapper {
 public:
  explicit NoSleepEnv(Env* target = Env::Default()) : EnvWrapper(target) {}
  void SleepMs(int) override {}
};
