#include <nettle/sha2.h>

#include "platform/sha256.h"

struct Sha256::State {
  sha256_ctx context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->context); }

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) {
  if (size > 0) sha256_update(&state_->context, size, static_cast<const uint8_t*>(data));
}

// nettle cannot fail; its digest call starts the next hash by itself.
bool Sha256::Finish(uint8_t digest[kDigestSize]) {
  sha256_digest(&state_->context, kDigestSize, digest);
  return true;
}
