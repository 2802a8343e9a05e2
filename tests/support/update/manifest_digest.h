#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/sha256.h"
#include "update/update_manifest.h"

// The SHA-256 of `bytes`, as a manifest holds it.
inline UpdateManifest::Digest DigestOfBytes(const std::string& bytes) {
  Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  UpdateManifest::Digest digest{};
  EXPECT_TRUE(hash.Finish(digest.data()));
  return digest;
}
