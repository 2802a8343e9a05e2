/*
 * Holds a process-wide override pointer; while it is null, callers get the platform's environment.
 */
#include "platform/env.h"

namespace {
Env* g_installed = nullptr;
}

Env* CurrentEnv() { return g_installed != nullptr ? g_installed : Env::Default(); }

Env* InstallEnv(Env* env) {
  Env* previous = g_installed;
  g_installed = env;
  return previous;
}
