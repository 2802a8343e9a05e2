#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "pack/merge_reporter.h"
#include "platform/env.h"

// Packs and merges for the merger's tests, built with the pack writer.
struct PackContent {
  uint32_t key;
  std::string plain;
};

// A pack of the given entries (keys distinct); empty when the writer fails.
std::string BuildPack(CodecType codec, const char* magic, const std::vector<PackContent>& entries);
// n bytes of a fixed pattern per seed: pseudo-random (no codec makes it smaller) or, when
// `compressible`, with long runs.
std::string PlainBytes(uint32_t seed, size_t n, bool compressible = false);
// OpenTarget(target, 0), LoadUpdate(image), WriteMerged() through the given environment (and a
// copy buffer of the given size, 0 for the merger's own): true only when all three succeed.
bool MergeInto(Env* env, const char* target, const std::string& image,
               MergeReporter* reporter = nullptr, int32_t copyBufferSize = 0);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
