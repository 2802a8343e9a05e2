#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "pack/in_place_plan.h"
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
// OpenTarget(target, 0), LoadUpdate(image), PlanInPlace(plan), WriteInPlace(plan) through the
// given environment: true only when all four succeed. The plan is left in *plan (when given) as
// far as it was made; its entries point into a merger that is gone.
bool MergeInPlaceInto(Env* env, const char* target, const std::string& image,
                      int32_t copyBufferSize = 0, InPlacePlan* plan = nullptr);
// Every entry of a pack image as a reader finds it: key -> its plain length (4 bytes, little
// endian) followed by its stored form. Empty when the image is no pack or an entry lies outside.
std::map<uint32_t, std::string> PackEntries(const std::string& image);
// The bytes of a pack image that neither the header, the index nor any stored form covers.
int64_t UnusedBytes(const std::string& image);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
