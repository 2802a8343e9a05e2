/*
 * Makes pack images in memory and merges them into a target file, for the merger's tests.
 * PlainBytes supplies contents, BuildPack turns entries into an image, and MergeInto takes such an
 * image as the update.
 */
#include "support/pack/merge_packs.h"

#include <algorithm>
#include <filesystem>

#include "pack/pack_merger.h"
#include "pack/pack_writer.h"

std::string BuildPack(CodecType codec, const char* magic, const std::vector<PackContent>& entries) {
  PackWriter writer(codec, magic);
  for (const PackContent& entry : entries)
    writer.AddKeyed(entry.key, entry.plain, std::to_string(entry.key));
  std::string error;
  return writer.Build(&error);
}

std::string PlainBytes(uint32_t seed, size_t n, bool compressible) {
  std::string bytes(n, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    // When compressible, the state moves on at every 64th byte, so bytes 0 to 63 are equal, then
    // 64 to 127, and so on.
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
  // The && chain stops at the first failure, so nothing is merged unless the target opened and the
  // update loaded.
  return merger.OpenTarget(target, 0) &&
         merger.LoadUpdate(reinterpret_cast<const uint8_t*>(image.data()),
                           static_cast<int64_t>(image.size())) &&
         merger.WriteMerged();
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  // directory_iterator gives no fixed order; sorting lets a test compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}
