/*
 * Redraws one terminal line in place, only when the whole percentage changes, and ends it with a
 * newline on destruction if anything was drawn.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar() : enabled_(isatty(1) != 0) {}

ProgressBar::~ProgressBar() {
  if (drawn_) std::printf("\n");
}

void ProgressBar::Show(uint32_t done, uint32_t total) {
  if (!enabled_ || total == 0) return;
  // Widened first: 50,000,000 * 100 would overflow 32 bits.
  const int percent = static_cast<int>(static_cast<uint64_t>(done) * 100 / total);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  // Rounds down: 99% fills 39 of the 40 cells, 100% all of them.
  const int filled = percent * kBarWidth / 100;
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::printf("\r[%s] %3d%% (%u/%u)", bar, percent, done, total);
  std::fflush(stdout);
  drawn_ = true;
}

void ProgressBar::Callback(void* context, uint32_t done, uint32_t total) {
  static_cast<ProgressBar*>(context)->Show(done, total);
}
