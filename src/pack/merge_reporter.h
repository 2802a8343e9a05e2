#pragma once
#include <cstdint>

// Observer of a pack merge. Texts are GBK bytes.
class MergeReporter {
 public:
  virtual ~MergeReporter() = default;
  // The merger always passes 0 as `stage`; `done` counts up to `total` within the named step.
  virtual void ReportStage(int stage, uint32_t done, uint32_t total, const char* text) = 0;
};
