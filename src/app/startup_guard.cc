#include "app/startup_guard.h"

#include "app/app_texts.h"
#include "platform/ui_services.h"

namespace {

bool WindowExists(const char* title) {
  return CurrentUiServices()->FindTopWindow(nullptr, title) != nullptr;
}

bool Refuse(const char* text) {
  CurrentUiServices()->ShowMessageBox(nullptr, text, app_text::kGuardCaption);
  return false;
}

}  // namespace

bool StartupGuard::CheckStartup() {
  // Taking the lock is one step: of two copies started together exactly one gets it. When the
  // system offers no lock the tool runs unprotected, as it would without a mutex.
  if (lock_.Acquire(app_text::kInstanceLockName) == InstanceLock::Result::kHeldElsewhere) {
    return Refuse(app_text::kAnotherCopyRuns);
  }
  if (WindowExists(app_text::kClientTitle) || WindowExists(app_text::kClientTitle25D)) {
    return Refuse(app_text::kClientRuns);
  }
  if (WindowExists(app_text::kUpdaterTitle)) return Refuse(app_text::kUpdaterRuns);
  return true;
}
