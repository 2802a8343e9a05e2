#pragma once
#include "update/update_ui.h"

// A user interface that shows nothing and never waits: it only keeps the progress bar's range and
// position, which the update reads back. For runs without a user (benchmarks, fuzzing).
class HeadlessUpdateUi final : public UpdateUi {
 public:
  void SetStatus(const char*) override {}
  void ShowMessage(const char*, const char*, BoxIcon) override {}
  void SetProgressRange(int lower, int upper) override {
    lower_ = lower;
    upper_ = upper;
  }
  void SetProgressPosition(int position) override { position_ = position; }
  int ProgressPosition() override { return position_; }
  void ProgressRange(int* lower, int* upper) override {
    *lower = lower_;
    *upper = upper_;
  }
  void RequestClose() override {}

 private:
  int lower_ = 0;
  int upper_ = 100;
  int position_ = 0;
};
