#pragma once
#include <cstdint>

// A one-line progress bar on stdout, drawn only when stdout is a terminal.
class ProgressBar {
 public:
  ProgressBar();
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Show(uint32_t done, uint32_t total);
  // Fits the merger's progress callback; `context` is the bar.
  static void Callback(void* context, uint32_t done, uint32_t total);

 private:
  bool enabled_;
  bool drawn_ = false;
  int lastPercent_ = -1;
};
