#pragma once
#include <functional>
#include <string>

#include "update/update_ui.h"
#include "update/update_worker.h"

// One run of the tool around its update worker, the same for every frontend: the start-up
// checks and the order of the start, the close guard, and the process's exit status. A frontend
// keeps what is its own: drawing, input and its message loop.
class UpdateSession {
 public:
  static constexpr int kExitSucceeded = 0;
  static constexpr int kExitFailed = 1;
  static constexpr int kExitRefused = 2;
  // A copy with administrator rights was started to do the update (Windows only).
  static constexpr int kExitHandedOver = 3;
  // The user interrupted the tool before the update proper began.
  static constexpr int kExitInterrupted = 130;

  // Shows a refusal in a box the user closes; GBK texts.
  using ShowBoxFn = std::function<void(const char* text, const char* caption)>;

  // The session of the tool started in `toolFolder` (see StartFolder).
  explicit UpdateSession(std::string toolFolder) : worker_(std::move(toolFolder)) {}
  UpdateSession(const UpdateSession&) = delete;
  UpdateSession& operator=(const UpdateSession&) = delete;

  // Waits a second with the window still hidden and runs the start-up checks, which show their
  // own refusal; then `showWindow` shows the window and the worker starts, reporting to `ui`.
  // False when the checks refused: the window never shows.
  bool Start(UpdateUi* ui, const std::function<void()>& showWindow);

  // A close request: the user's, or the worker's own at its end. While the update proper runs
  // it is refused with the busy box and false comes back. Otherwise a worker still running
  // (before the update proper, or waiting for its own close request) is ended at once, one that
  // has finished is left alone, and true comes back: the window closes.
  bool RequestClose(const ShowBoxFn& showBox);

  // The folder the player started the tool in, its tool folder: the current directory as the
  // process found it, read once, before anything could move it. Empty when it cannot be read.
  static std::string StartFolder();

  // The worker's thread has ended by itself.
  bool workerFinished() const { return worker_.finished(); }

  // Once the window is gone: the process's exit status; `interrupted` when the user interrupted
  // the tool. When the worker was ended by force it may still be inside a call on the window, or
  // have held a lock of the heap or the C library: the process ends here with that status, and
  // nothing more runs (no destructor, no exit handler) that could need what it held.
  int End(bool interrupted);

 private:
  int ExitStatus(bool interrupted) const;

  UpdateWorker worker_;
  bool refused_ = false;
  bool workerAbandoned_ = false;
};
