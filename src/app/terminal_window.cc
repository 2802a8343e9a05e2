/*
 * Worker calls that only draw go straight to the screen, while the worker's close request and
 * Ctrl-C become events in a queue guarded by one mutex. The loop in Run takes them out one at a
 * time and asks the session whether the window may close. A refusal of the worker's request
 * travels back as a raised counter, which the waiting worker thread watches through the same
 * condition variable.
 */
#include "app/terminal_window.h"

#include <chrono>
#include <optional>

#include "app/app_texts.h"
#include "platform/console.h"
#include "platform/interrupt_watch.h"

namespace {

// How often the window looks whether its worker has ended by itself.
constexpr int kPollMs = 100;

}  // namespace

TerminalWindow::TerminalWindow(TerminalScreen* screen, UpdateSession* session)
    : screen_(screen), session_(session) {}

bool TerminalWindow::Run() {
  // Lives out here so that the watch set up in the callback lasts until Run returns; a refused
  // start never creates it.
  std::optional<InterruptWatch> interrupts;
  const bool started = session_->Start(this, [&] {
    screen_->Open(app_text::kDialogCaption, app_text::kPleaseWait);
    interrupts.emplace([this] { Post(Event::kInterrupt); });
  });
  if (!started) return false;

  bool interrupted = false;
  for (;;) {
    Event event;
    if (NextEvent(kPollMs, &event)) {
      // The latest event decides: after a refused interrupt, a close asked for by the worker makes
      // the answer false again.
      interrupted = event == Event::kInterrupt;
      if (MayClose()) break;
      // Without this answer the worker's thread would stay blocked in RequestClose; after an
      // interrupt nobody waits.
      if (event == Event::kWorkerClose) AnswerWorkerClose();
    } else if (session_->workerFinished() && UserClosedAfterWorkerEnded() && MayClose()) {
      break;
    }
  }
  screen_->Close();
  return interrupted;
}

bool TerminalWindow::NextEvent(int timeoutMs, Event* event) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return !events_.empty(); })) {
    return false;
  }
  *event = events_.front();
  events_.pop_front();
  return true;
}

void TerminalWindow::Post(Event event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(event);
  changed_.notify_all();
}

bool TerminalWindow::MayClose() {
  return session_->RequestClose(
      [this](const char* text, const char* caption) { screen_->ShowBox(text, caption); });
}

bool TerminalWindow::UserClosedAfterWorkerEnded() {
  if (!screen_->waitsForEnter()) return true;
  if (!hintShown_) {
    screen_->ShowHint(app_text::kPressEnterToClose);
    hintShown_ = true;
  }
  return TakeInputLine(0) != 0;
}

void TerminalWindow::SetStatus(const char* text) { screen_->SetStatus(text); }

void TerminalWindow::ShowMessage(const char* text, const char* caption, BoxIcon) {
  screen_->ShowBox(text, caption);
}

void TerminalWindow::SetProgressRange(int lower, int upper) { screen_->SetRange(lower, upper); }

void TerminalWindow::SetProgressPosition(int position) { screen_->SetPosition(position); }

// The status line and the box tell it; the exit status carries it on.
void TerminalWindow::ShowResult(bool) {}

void TerminalWindow::AnswerWorkerClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++refusedWorkerCloses_;
  changed_.notify_all();
}

void TerminalWindow::RequestClose() {
  // Carried out by the dialog's thread. Returns only when the close was refused: when the dialog
  // closes, the process ends with this thread still waiting here.
  std::unique_lock<std::mutex> lock(mutex_);
  // Read under the same lock that queues the event, so the loop cannot answer before the count is
  // taken: with 0 read here, the wait ends at 1.
  const int refused = refusedWorkerCloses_;
  events_.push_back(Event::kWorkerClose);
  changed_.notify_all();
  changed_.wait(lock, [&] { return refusedWorkerCloses_ != refused; });
}
