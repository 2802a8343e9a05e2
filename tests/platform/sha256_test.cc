// The system's SHA-256 on the published test vectors, fed whole and in uneven pieces.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

std::string Digest(Sha256& hash) {
  uint8_t digest[Sha256::kDigestSize];
  if (!hash.Finish(digest)) return "(failed)";
  return Sha256::HexText(digest);
}

struct Vector {
  const char* name;
  std::string message;
  const char* digest;
};

void PrintTo(const Vector& vector, std::ostream* out) { *out << vector.name; }

const Vector kVectors[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two_blocks_448_bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"million_a", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

class Sha256Test : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Test, Whole) {
  Sha256 hash;
  hash.Update(GetParam().message.data(), GetParam().message.size());
  EXPECT_EQ(Digest(hash), GetParam().digest);
}

// Pieces of 1 to 150 bytes by turns cross the 64-byte block boundaries at every offset.
TEST_P(Sha256Test, UnevenPieces) {
  const std::string& message = GetParam().message;
  Sha256 hash;
  size_t piece = 1;
  for (size_t at = 0; at < message.size(); at += piece, piece = piece % 150 + 1) {
    hash.Update(message.data() + at, std::min(piece, message.size() - at));
    hash.Update(message.data(), 0);
  }
  EXPECT_EQ(Digest(hash), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Sha256Test, ::testing::ValuesIn(kVectors),
                         [](const ::testing::TestParamInfo<Vector>& info) {
                           return info.param.name;
                         });

// Finish starts a new hash: the second digest is not spoiled by the first message.
TEST(Sha256Test, FinishStartsAnew) {
  Sha256 hash;
  hash.Update("xyz", 3);
  Digest(hash);
  hash.Update("abc", 3);
  EXPECT_EQ(Digest(hash), kVectors[1].digest);
  EXPECT_EQ(Digest(hash), kVectors[0].digest);
}

}  // namespace
