#include "app/taskbar_button_state.h"

void TaskbarButtonState::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  if (phase_ == Phase::kBeforeBar) phase_ = Phase::kRunning;
}

void TaskbarButtonState::SetPosition(int position) {
  position_ = position;
  if (phase_ == Phase::kBeforeBar) phase_ = Phase::kRunning;
}

void TaskbarButtonState::SetResult(bool succeeded) {
  if (phase_ == Phase::kOver) return;
  phase_ = succeeded ? Phase::kOver : Phase::kFailed;
}

void TaskbarButtonState::Close() { phase_ = Phase::kOver; }

TaskbarButtonState::Progress TaskbarButtonState::progress() const {
  switch (phase_) {
    case Phase::kBeforeBar:
    case Phase::kOver:
      return {};
    case Phase::kFailed:
      // How far the bar came is the dialog's to show; the button says that the run failed.
      return {Mode::kError, 1, 1};
    case Phase::kRunning:
      break;
  }
  // A range without width draws an empty bar. The bar keeps its position across a new range,
  // shown at the range's ends; 64 bits hold any width of two ints.
  const int64_t lower = lower_;
  const int64_t upper = upper_;
  if (upper <= lower) return {Mode::kNormal, 0, 1};
  const int64_t position = position_ < lower ? lower : position_ > upper ? upper : position_;
  return {Mode::kNormal, static_cast<uint64_t>(position - lower),
          static_cast<uint64_t>(upper - lower)};
}

bool TaskbarButtonState::BoxOpens(bool toolInFront) {
  flashing_ = !toolInFront;
  return flashing_;
}

bool TaskbarButtonState::BoxCloses() {
  const bool wasFlashing = flashing_;
  flashing_ = false;
  return wasFlashing;
}
