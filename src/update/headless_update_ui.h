#pragma once
#include "update/update_ui.h"

// A user interface that shows nothing and never waits. For runs without a user (benchmarks,
// fuzzing).
class HeadlessUpdateUi final : public UpdateUi {
 public:
  void SetStatus(const char*) override {}
  void ShowMessage(const char*, const char*, BoxIcon) override {}
  void SetProgressRange(int, int) override {}
  void SetProgressPosition(int) override {}
  void ShowResult(bool) override {}
  void RequestClose() override {}
};
