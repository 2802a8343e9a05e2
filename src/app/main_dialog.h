#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>

#include "app/startup_guard.h"
#include "app/terminal_screen.h"
#include "update/update_ui.h"
#include "update/update_worker.h"

// The main window of the console frontend: it runs the start-up checks, starts the update
// worker, carries out the worker's status, progress and message-box requests on the screen, and
// decides about every close request (the worker's own at its end, or the user's Ctrl-C).
class MainDialog final : public UpdateUi {
 public:
  // How the dialog ended.
  struct Result {
    int exitStatus;
    // The worker's thread was still running when the dialog closed. It was abandoned (it never
    // touches the dialog again) but may still be inside a call on it, so the caller ends the
    // process without destroying the dialog.
    bool workerAbandoned;
  };

  static constexpr int kExitSucceeded = 0;
  static constexpr int kExitFailed = 1;
  static constexpr int kExitRefused = 2;
  static constexpr int kExitInterrupted = 130;

  // Constructing the dialog constructs the worker, which takes the current directory as the
  // tool's folder.
  MainDialog(TerminalScreen* screen, StartupGuard* guard);
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  // Shows the dialog and returns when it has closed.
  Result Run();

  // UpdateUi, called by the worker on its thread.
  void SetStatus(const char* text) override;
  void ShowMessage(const char* text, const char* caption, BoxIcon icon) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void RequestClose() override;

 private:
  enum class Event { kWorkerClose, kInterrupt };

  // Waits up to `timeoutMs` for an event; false when none came.
  bool NextEvent(int timeoutMs, Event* event);
  void Post(Event event);
  // The close guard: true when the dialog may close, after a refusal message otherwise.
  bool MayClose();
  // Lets the worker's refused close request return.
  void AnswerWorkerClose();
  // A worker that ended without asking to close leaves the window open until the user closes
  // it; nobody can do that when the input is no terminal, so the dialog closes then.
  bool UserClosedAfterWorkerEnded();
  int ExitStatus(bool interrupted) const;

  TerminalScreen* screen_;
  StartupGuard* guard_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  int refusedWorkerCloses_ = 0;
  bool hintShown_ = false;
  UpdateWorker worker_;
};
