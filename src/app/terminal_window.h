#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>

#include "app/terminal_screen.h"
#include "app/update_session.h"
#include "update/update_ui.h"

// The terminal frontend's window: it carries out the worker's status, progress and message-box
// requests on the screen and runs the loop that takes every close request (the worker's own at
// its end, or the user's Ctrl-C) to the session.
class TerminalWindow final : public UpdateUi {
 public:
  TerminalWindow(TerminalScreen* screen, UpdateSession* session);
  TerminalWindow(const TerminalWindow&) = delete;
  TerminalWindow& operator=(const TerminalWindow&) = delete;

  // Shows the window and returns when it has closed: true when the user interrupted the tool.
  bool Run();

  // UpdateUi, called by the worker on its thread.
  void SetStatus(const char* text) override;
  void ShowMessage(const char* text, const char* caption, BoxIcon icon) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void ShowResult(bool succeeded) override;
  void RequestClose() override;

 private:
  enum class Event { kWorkerClose, kInterrupt };

  // Waits up to `timeoutMs` for an event; false when none came.
  bool NextEvent(int timeoutMs, Event* event);
  void Post(Event event);
  // Takes a close request to the session: true when the window may close.
  bool MayClose();
  // Lets the worker's refused close request return.
  void AnswerWorkerClose();
  // A worker that ended without asking to close leaves the window open until the user closes
  // it; nobody can do that when the input is no terminal, so the window closes then.
  bool UserClosedAfterWorkerEnded();

  TerminalScreen* screen_;
  UpdateSession* session_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  int refusedWorkerCloses_ = 0;
  bool hintShown_ = false;
};
