/*
 * Sorts the root files of two trees into added, changed and removed by walking NEW's files, then
 * OLD's. Contents are read only where the sizes match, chunk by chunk and no further than the
 * first difference. Progress is counted so that a completed Compare has added exactly what
 * RootBytesToCompare returns.
 */
#include "root_file_diff.h"

#include <memory>
#include <vector>

#include "platform/env.h"
#include "tool_paths.h"

namespace {

constexpr int32_t kChunk = 1 << 20;

// Two chunk buffers, made once: fresh large buffers cost a page fault per page every time.
struct ChunkPair {
  std::vector<char> a = std::vector<char>(kChunk);
  std::vector<char> b = std::vector<char>(kChunk);
};

// Streams both files side by side; *same is false at the first differing chunk.
bool SameContent(const GameTree::File& a, const GameTree::File& b, ChunkPair& buffers,
                 ByteProgress* progress, bool* same, std::string* error) {
  std::unique_ptr<PlatformFile> fileA = CurrentEnv()->OpenRead(SystemPath(a.libraryName).c_str());
  std::unique_ptr<PlatformFile> fileB = CurrentEnv()->OpenRead(SystemPath(b.libraryName).c_str());
  if (fileA == nullptr || fileB == nullptr) {
    *error = "cannot open " + (fileA == nullptr ? a.libraryName : b.libraryName);
    return false;
  }
  std::vector<char>& bufferA = buffers.a;
  std::vector<char>& bufferB = buffers.b;
  // Both files must have this size, which Compare checks first; bytes of b beyond it would go
  // unseen. Two empty files are equal without a read.
  uint64_t left = a.size;
  while (left > 0) {
    const int32_t want = left < kChunk ? static_cast<int32_t>(left) : kChunk;
    if (fileA->Read(bufferA.data(), want) != want || fileB->Read(bufferB.data(), want) != want) {
      *error = "cannot read " + a.libraryName + " or " + b.libraryName + " in full";
      return false;
    }
    progress->Add(2 * static_cast<uint64_t>(want));
    if (std::char_traits<char>::compare(bufferA.data(), bufferB.data(), want) != 0) {
      *same = false;
      // Here left still includes the chunk just compared. For two 3 MiB files that differ in the
      // first chunk, 2 MiB were added above and 4 MiB are added now: 6 MiB, as RootBytesToCompare
      // counted.
      progress->Add(2 * (left - want));  // the rest is not read
      return true;
    }
    left -= want;
  }
  *same = true;
  return true;
}

}  // namespace

uint64_t RootBytesToCompare(const GameTree& oldTree, const GameTree& newTree) {
  uint64_t total = 0;
  for (const auto& [name, file] : newTree.files()) {
    const auto old = oldTree.files().find(name);
    if (old != oldTree.files().end() && old->second.size == file.size) total += 2 * file.size;
  }
  return total;
}

bool RootFileDiff::Compare(const GameTree& oldTree, const GameTree& newTree, ByteProgress* progress,
                           std::string* error) {
  ChunkPair buffers;
  // The lists are appended to, not cleared, so Compare expects an empty diff.
  for (const auto& [name, file] : newTree.files()) {
    const auto old = oldTree.files().find(name);
    if (old == oldTree.files().end()) {
      added.push_back(name);
      continue;
    }
    bool same = old->second.size == file.size;
    // Different sizes skip the read; otherwise SameContent overwrites same with its finding.
    if (same && !SameContent(old->second, file, buffers, progress, &same, error)) return false;
    if (!same) changed.push_back(name);
  }
  for (const auto& [name, file] : oldTree.files()) {
    if (!newTree.HasFile(name)) removed.push_back(name);
  }
  return true;
}
