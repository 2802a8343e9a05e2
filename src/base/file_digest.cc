#include "base/file_digest.h"

#include "base/disk_file.h"
#include "base/mem_block.h"

namespace {

constexpr int32_t kChunk = 1 << 20;

}  // namespace

bool DigestFile(const char* name, uint64_t* size, uint8_t digest[Sha256::kDigestSize]) {
  DiskFile file;
  MemBlock chunk;
  if (!file.OpenRead(name) || chunk.Resize(kChunk) == nullptr) return false;
  const int32_t total = file.Size();
  if (total < 0) return false;
  Sha256 hash;
  int32_t left = total;
  while (left > 0) {
    const int32_t want = left < kChunk ? left : kChunk;
    if (file.Read(chunk.Data(), want) != want) return false;
    hash.Update(chunk.Data(), static_cast<size_t>(want));
    left -= want;
  }
  // Bytes beyond the size told at the start mean the file changed under the read.
  uint8_t extra = 0;
  if (file.Read(&extra, 1) != 0) return false;
  *size = static_cast<uint64_t>(total);
  return hash.Finish(digest);
}
