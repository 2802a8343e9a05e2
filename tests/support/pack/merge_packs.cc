/*
 * Builds pack images in memory, runs PackMerger over them through a caller's Env, and takes
 * finished images apart again so that tests can compare them. MergeInto and MergeInPlaceInto each
 * make a merger of their own for one run and reduce it to a single bool. PackEntries and
 * UnusedBytes both start from StoredSpans, which checks that header, index and stored forms lie
 * inside the image before anything is cut out or counted.
 */
#include "support/pack/merge_packs.h"

#include <algorithm>
#include <filesystem>

#include "base/little_endian.h"
#include "pack/pack_format.h"
#include "pack/pack_merger.h"
#include "pack/pack_writer.h"

std::string BuildPack(CodecType codec, const char* magic, const std::vector<PackContent>& entries) {
  PackWriter writer(codec, magic);
  // The name given with each key is the key in decimal, so key 7 is added as "7".
  for (const PackContent& entry : entries)
    writer.AddKeyed(entry.key, entry.plain, std::to_string(entry.key));
  std::string error;
  return writer.Build(&error);
}

std::string PlainBytes(uint32_t seed, size_t n, bool compressible) {
  std::string bytes(n, '\0');
  // The + 1 gives seed 0 the state 1; from state 0 the shifts and xors below would yield only
  // zeros.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    // With compressible set, a new state is drawn only at i = 0, 64, 128 and so on, so 130 bytes
    // come out as runs of 64, 64 and 2 equal bytes.
    if (!compressible || i % 64 == 0) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
    }
    bytes[i] = static_cast<char>(state >> 24);
  }
  return bytes;
}

bool MergeInto(Env* env, const char* target, const std::string& image, MergeReporter* reporter,
               int32_t copyBufferSize) {
  PackMerger merger(env, copyBufferSize > 0 ? copyBufferSize : PackMerger::kCopyBufferSize);
  merger.SetReporter(reporter);
  return merger.OpenTarget(target, 0) &&
         merger.LoadUpdate(reinterpret_cast<const uint8_t*>(image.data()),
                           static_cast<int64_t>(image.size())) &&
         merger.WriteMerged();
}

bool MergeInPlaceInto(Env* env, const char* target, const std::string& image,
                      int32_t copyBufferSize, InPlacePlan* plan) {
  PackMerger merger(env, copyBufferSize > 0 ? copyBufferSize : PackMerger::kCopyBufferSize);
  InPlacePlan own;
  // WriteInPlace needs the plan that PlanInPlace filled, so a local one stands in when the caller
  // passes null.
  InPlacePlan* used = plan != nullptr ? plan : &own;
  return merger.OpenTarget(target, 0) &&
         merger.LoadUpdate(reinterpret_cast<const uint8_t*>(image.data()),
                           static_cast<int64_t>(image.size())) &&
         merger.PlanInPlace(used) && merger.WriteInPlace(*used);
}

namespace {

// The stored forms of a pack image by key, each as [offset, end); false when one lies outside.
bool StoredSpans(const std::string& image, std::map<uint32_t, PackIndexEntry>* index,
                 std::map<uint32_t, uint64_t>* ends) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
  // The size test comes first because the magic and the header are read straight from the image's
  // bytes.
  if (image.size() < kPackHeaderSize || !IsPackMagic(bytes)) return false;
  const PackHeader header = LoadPackHeader(bytes);
  // The product is taken in 64 bits, so a huge entryCount cannot wrap round and pass as a small
  // index.
  if (kPackHeaderSize + uint64_t{header.entryCount} * kPackIndexEntrySize > image.size())
    return false;
  for (uint32_t i = 0; i < header.entryCount; ++i) {
    // A key that occurs twice keeps its last index entry, since the map assignment replaces the
    // earlier one.
    const PackIndexEntry entry =
        LoadPackIndexEntry(bytes + kPackHeaderSize + uint64_t{i} * kPackIndexEntrySize);
    (*index)[entry.key] = entry;
  }
  for (const auto& [key, entry] : *index) {
    const uint32_t blocks = PackBlockCount(entry.length);
    // Two bytes per block must be present at the entry's offset before PackStoredLength is handed
    // that address: 3 blocks at offset 100 need an image of at least 106 bytes.
    if (entry.offset + 2 * uint64_t{blocks} > image.size()) return false;
    const uint64_t end = entry.offset + PackStoredLength(bytes + entry.offset, blocks);
    if (end > image.size()) return false;
    (*ends)[key] = end;
  }
  return true;
}

}  // namespace

std::map<uint32_t, std::string> PackEntries(const std::string& image) {
  std::map<uint32_t, PackIndexEntry> index;
  std::map<uint32_t, uint64_t> ends;
  std::map<uint32_t, std::string> entries;
  if (!StoredSpans(image, &index, &ends)) return entries;
  for (const auto& [key, entry] : index) {
    // The length goes in front so that equal stored bytes with different plain lengths still
    // compare as different; a length of 300 becomes 2C 01 00 00.
    std::string length(4, '\0');
    StoreLE32(reinterpret_cast<uint8_t*>(length.data()), entry.length);
    entries[key] = length + image.substr(entry.offset, ends[key] - entry.offset);
  }
  return entries;
}

int64_t UnusedBytes(const std::string& image) {
  std::map<uint32_t, PackIndexEntry> index;
  std::map<uint32_t, uint64_t> ends;
  if (!StoredSpans(image, &index, &ends)) return -1;
  // One flag per byte lets stored forms that overlap count once, which subtracting their lengths
  // from the image size would not do.
  std::vector<bool> used(image.size(), false);
  const uint64_t head =
      kPackHeaderSize +
      uint64_t{LoadPackHeader(reinterpret_cast<const uint8_t*>(image.data())).entryCount} *
          kPackIndexEntrySize;
  std::fill(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(head), true);
  for (const auto& [key, entry] : index)
    std::fill(used.begin() + entry.offset, used.begin() + static_cast<std::ptrdiff_t>(ends[key]),
              true);
  return static_cast<int64_t>(std::count(used.begin(), used.end(), false));
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  // directory_iterator promises no order, so sorting is what makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}
