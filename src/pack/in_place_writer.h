#pragma once
#include <cstdint>
#include <functional>

#include "pack/in_place_plan.h"
#include "pack/transfer_stream.h"
#include "platform/env.h"

// Carries out an InPlacePlan on its target: the appended stored forms go out first and are made
// durable, and only then are header and index written at offset 0 and made durable, so that an
// index never points at bytes a power cut may have lost. A write that fails leaves the target
// partly written; InPlaceUndo puts it back.
class InPlaceWriter {
 public:
  // Called with k = 1..n of the plan's n entries; n comes once the index is durable.
  using Progress = std::function<void(uint32_t done, uint32_t total)>;

  // A smaller copy buffer only makes more, smaller writes.
  InPlaceWriter(Env* env, int32_t copyBufferSize) : env_(env), copyBufferSize_(copyBufferSize) {}

  // Writes the plan into the file `path`, reading the stored forms that move from `target` (the
  // same file, open for reading). The result's header is "UpdatePK" with `codecType`. False, with
  // nothing written, when the file is no longer oldLength bytes long or has other names.
  bool Write(const char* path, TransferStream* target, const InPlacePlan& plan, int32_t codecType,
             const Progress& progress);

 private:
  bool WriteAppended(PlatformFile* out, TransferStream* target, const InPlacePlan& plan,
                     const Progress& progress);
  bool WriteHead(PlatformFile* out, const InPlacePlan& plan, int32_t codecType);

  Env* env_;
  int32_t copyBufferSize_;
};
