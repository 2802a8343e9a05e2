#include "app/main_dialog.h"

#include <chrono>

#include "app/app_texts.h"
#include "platform/console.h"
#include "platform/env.h"
#include "platform/interrupt_watch.h"

namespace {

// How often the dialog looks whether its worker has ended by itself.
constexpr int kPollMs = 100;

}  // namespace

MainDialog::MainDialog(TerminalScreen* screen, StartupGuard* guard)
    : screen_(screen), guard_(guard) {}

MainDialog::Result MainDialog::Run() {
  // The window is not shown yet during this wait and the checks.
  CurrentEnv()->SleepMs(1000);
  if (!guard_->CheckStartup()) return {kExitRefused, false};

  screen_->Open(app_text::kDialogCaption, app_text::kPleaseWait);
  InterruptWatch interrupts([this] { Post(Event::kInterrupt); });
  worker_.SetUi(this);
  worker_.Start();

  bool interrupted = false;
  for (;;) {
    Event event;
    if (NextEvent(kPollMs, &event)) {
      interrupted = event == Event::kInterrupt;
      if (MayClose()) break;
      if (event == Event::kWorkerClose) AnswerWorkerClose();
    } else if (worker_.finished() && UserClosedAfterWorkerEnded()) {
      break;
    }
  }
  // A worker still running is ended without waiting; one that has finished is left alone.
  const bool abandoned = worker_.Stop(false);
  screen_->Close();
  return {ExitStatus(interrupted), abandoned};
}

bool MainDialog::NextEvent(int timeoutMs, Event* event) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return !events_.empty(); })) {
    return false;
  }
  *event = events_.front();
  events_.pop_front();
  return true;
}

void MainDialog::Post(Event event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(event);
  changed_.notify_all();
}

bool MainDialog::MayClose() {
  if (!worker_.busy()) return true;
  screen_->ShowBox(app_text::kBusyText, app_text::kBusyCaption);
  return false;
}

bool MainDialog::UserClosedAfterWorkerEnded() {
  if (!screen_->waitsForEnter()) return true;
  if (!hintShown_) {
    screen_->ShowHint(app_text::kPressEnterToClose);
    hintShown_ = true;
  }
  return TakeInputLine(0) != 0;
}

int MainDialog::ExitStatus(bool interrupted) const {
  switch (worker_.outcome()) {
    case UpdateWorker::Outcome::kSucceeded:
      return kExitSucceeded;
    case UpdateWorker::Outcome::kRefused:
      return kExitRefused;
    case UpdateWorker::Outcome::kFailed:
    case UpdateWorker::Outcome::kVersionCheckFailed:
      return kExitFailed;
    case UpdateWorker::Outcome::kNotRun:
      break;
  }
  return interrupted ? kExitInterrupted : kExitFailed;
}

void MainDialog::SetStatus(const char* text) { screen_->SetStatus(text); }

void MainDialog::ShowMessage(const char* text, const char* caption, BoxIcon) {
  screen_->ShowBox(text, caption);
}

void MainDialog::SetProgressRange(int lower, int upper) { screen_->SetRange(lower, upper); }

void MainDialog::SetProgressPosition(int position) { screen_->SetPosition(position); }

void MainDialog::AnswerWorkerClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++refusedWorkerCloses_;
  changed_.notify_all();
}

void MainDialog::RequestClose() {
  // Carried out by the dialog's thread. Returns only when the close was refused: when the dialog
  // closes, the process ends with this thread still waiting here.
  std::unique_lock<std::mutex> lock(mutex_);
  const int refused = refusedWorkerCloses_;
  events_.push_back(Event::kWorkerClose);
  changed_.notify_all();
  changed_.wait(lock, [&] { return refusedWorkerCloses_ != refused; });
}
