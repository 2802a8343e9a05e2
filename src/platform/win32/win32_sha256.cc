#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <climits>

#include "platform/sha256.h"

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

struct AlgorithmCloser {
  void operator()(void* algorithm) const { ::BCryptCloseAlgorithmProvider(algorithm, 0); }
};
struct HashDestroyer {
  void operator()(void* hash) const { ::BCryptDestroyHash(hash); }
};

}  // namespace

// One provider for the object's life; a hash object per digest, as a finished one cannot be fed
// again on every Windows version.
struct Sha256::State {
  std::unique_ptr<void, AlgorithmCloser> algorithm;
  std::unique_ptr<void, HashDestroyer> hash;
  bool failed = false;

  void Start() {
    hash.reset();
    failed = true;
    if (algorithm == nullptr) {
      BCRYPT_ALG_HANDLE opened = nullptr;
      if (!Succeeded(::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return;
      algorithm.reset(opened);
    }
    BCRYPT_HASH_HANDLE created = nullptr;
    // The system keeps the hash object's memory itself (no buffer given; Windows 7 and later).
    if (!Succeeded(::BCryptCreateHash(algorithm.get(), &created, nullptr, 0, nullptr, 0, 0)))
      return;
    hash.reset(created);
    failed = false;
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { state_->Start(); }

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) {
  auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
  while (size > 0 && !state_->failed) {
    const ULONG piece = size > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(size);
    state_->failed = !Succeeded(::BCryptHashData(state_->hash.get(), bytes, piece, 0));
    bytes += piece;
    size -= piece;
  }
}

bool Sha256::Finish(uint8_t digest[kDigestSize]) {
  const bool finished =
      !state_->failed &&
      Succeeded(::BCryptFinishHash(state_->hash.get(), digest, static_cast<ULONG>(kDigestSize), 0));
  state_->Start();
  return finished;
}
