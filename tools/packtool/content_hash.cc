#include "content_hash.h"

#include <memory>
#include <vector>

#include "entry_scanner.h"
#include "platform/env.h"
#include "tool_paths.h"

namespace {

constexpr int32_t kChunk = 1 << 20;

bool Finish(Sha256& hash, UpdateManifest::Digest* digest, std::string* error) {
  if (hash.Finish(digest->data())) return true;
  *error = "the system's SHA-256 failed";
  return false;
}

}  // namespace

bool HashFile(const std::string& libraryName, uint64_t* size, UpdateManifest::Digest* digest,
              std::string* error) {
  std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(SystemPath(libraryName).c_str());
  const int64_t length = file == nullptr ? -1 : file->Size();
  if (length < 0) {
    *error = "cannot open the file";
    return false;
  }
  std::vector<char> buffer(kChunk);
  Sha256 hash;
  uint64_t left = static_cast<uint64_t>(length);
  while (left > 0) {
    const int32_t want = left < kChunk ? static_cast<int32_t>(left) : kChunk;
    if (file->Read(buffer.data(), want) != want) {
      *error = "cannot read the file in full";
      return false;
    }
    hash.Update(buffer.data(), static_cast<size_t>(want));
    left -= static_cast<uint64_t>(want);
  }
  *size = static_cast<uint64_t>(length);
  return Finish(hash, digest, error);
}

bool HashEntry(PackFile& pack, const PackIndexEntry& entry, uint32_t* size,
               UpdateManifest::Digest* digest, std::string* error) {
  EntryScanner scanner(pack);
  std::string plain;
  if (!scanner.ReadTable(entry, error) || !scanner.Decode(&plain, error)) return false;
  Sha256 hash;
  hash.Update(plain.data(), plain.size());
  *size = static_cast<uint32_t>(plain.size());
  return Finish(hash, digest, error);
}
