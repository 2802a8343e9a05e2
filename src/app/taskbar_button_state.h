#pragma once
#include <cstdint>

// What the dialog's button on the taskbar shows, decided apart from the system that shows it: the
// dialog's progress bar, mirrored from the worker's first setting of it; the whole button red once
// the run has failed, until the window closes; nothing once the run has succeeded or the window
// closes. A box that waits for the player flashes the button while no window of the tool is in
// front, until the box closes.
class TaskbarButtonState {
 public:
  enum class Mode { kNone, kNormal, kError };
  struct Progress {
    Mode mode = Mode::kNone;
    uint64_t completed = 0;
    uint64_t total = 0;
    bool operator==(const Progress&) const = default;
  };

  // The dialog's bar as the worker sets it; a position outside the range shows at its ends, as
  // the bar shows it.
  void SetRange(int lower, int upper);
  void SetPosition(int position);
  // The run's result; the bar's later changes no longer show on the button.
  void SetResult(bool succeeded);
  // The window closes: the button shows nothing more.
  void Close();
  Progress progress() const;

  // A box that waits for the player opens: true when the button is to flash.
  bool BoxOpens(bool toolInFront);
  // That box has closed: true when the button's flash is to stop.
  bool BoxCloses();

 private:
  enum class Phase { kBeforeBar, kRunning, kFailed, kOver };

  Phase phase_ = Phase::kBeforeBar;
  // The bar's own defaults until the worker sets it.
  int lower_ = 0;
  int upper_ = 100;
  int position_ = 0;
  bool flashing_ = false;
};
