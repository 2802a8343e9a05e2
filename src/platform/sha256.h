#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// SHA-256 by the system's own implementation (a packaged library on POSIX systems, the
// cryptography API on Windows), fed in pieces of any size.
class Sha256 {
 public:
  static constexpr size_t kDigestSize = 32;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t size);
  // Writes the digest of everything fed since the start (or the last Finish) and starts anew.
  // False when the system failed at any step since then; the digest is unusable then.
  bool Finish(uint8_t digest[kDigestSize]);

  // The digest as 64 lowercase hex digits.
  static std::string HexText(const uint8_t digest[kDigestSize]);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
