/*
 * Start, RequestClose and End follow one another and share what they learn through two flags and
 * the worker's outcome. A refused start leaves the worker unstarted, and a forced stop is
 * remembered until End. End then picks the exit status and, after a forced stop, ends the process
 * with it.
 */
#include "app/update_session.h"

#include "app/app_texts.h"
#include "app/startup_guard.h"
#include "platform/console.h"
#include "platform/env.h"

namespace {

// Constructed before any window and destroyed at process exit: its single-instance lock lives
// exactly as long as the process.
StartupGuard g_startupGuard;

}  // namespace

std::string UpdateSession::StartFolder() {
  std::string folder;
  if (!CurrentEnv()->GetCurrentDir(&folder)) folder.clear();
  return folder;
}

bool UpdateSession::Start(UpdateUi* ui, const std::function<void()>& showWindow) {
  CurrentEnv()->SleepMs(1000);
  if (!g_startupGuard.CheckStartup()) {
    refused_ = true;
    return false;
  }
  showWindow();
  worker_.SetUi(ui);
  worker_.Start();
  return true;
}

bool UpdateSession::RequestClose(const ShowBoxFn& showBox) {
  if (worker_.busy()) {
    showBox(app_text::kBusyText, app_text::kBusyCaption);
    return false;
  }
  // Stop stands first in the expression so that it runs on every granted request; a true from an
  // earlier one is kept.
  workerAbandoned_ = worker_.Stop(false) || workerAbandoned_;
  return true;
}

int UpdateSession::End(bool interrupted) {
  const int status = ExitStatus(interrupted);
  if (workerAbandoned_) EndProcessNow(status);
  return status;
}

int UpdateSession::ExitStatus(bool interrupted) const {
  if (refused_) return kExitRefused;
  switch (worker_.outcome()) {
    case UpdateWorker::Outcome::kSucceeded:
      return kExitSucceeded;
    case UpdateWorker::Outcome::kRefused:
      return kExitRefused;
    case UpdateWorker::Outcome::kHandedOver:
      return kExitHandedOver;
    case UpdateWorker::Outcome::kFailed:
    case UpdateWorker::Outcome::kVersionCheckFailed:
      return kExitFailed;
    case UpdateWorker::Outcome::kNotRun:
      break;
  }
  // Reached only when the worker has no outcome: an interrupt then gives 130, while an interrupted
  // run that had succeeded still gives 0.
  return interrupted ? kExitInterrupted : kExitFailed;
}
