/*
 * Runs the LHA codec over whole vectors and makes blocks to feed it. LhaEncode and LhaDecode work
 * on a copy of their input and cut the output to the length found in the buffers after the call.
 * CompressibleBytes draws from a seeded Random, so a size and seed give the same block each time;
 * MatchlessBytes needs no seed.
 */
#include "support/codec/lha_test_support.h"

#include "codec/codec_factory.h"

namespace {
class Random {
 public:
  // The + 1 keeps seed 0 from giving state 0, which the xorshift steps would never leave.
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t state_;
};
}  // namespace

std::vector<uint8_t> LhaEncode(const std::vector<uint8_t>& plain) {
  CodecHandle codec(kCodecLha);
  std::vector<uint8_t> source = plain;
  // Room for the largest packed size the codec names; the resize below cuts it to the real one.
  std::vector<uint8_t> packed(codec->GetMaxPackedSize(static_cast<uint32_t>(plain.size())));
  CodecBuffers buffers;
  buffers.plainData = source.data();
  buffers.plainLength = static_cast<uint32_t>(source.size());
  buffers.packedData = packed.data();
  codec->Encode(buffers);
  packed.resize(buffers.packedLength);
  return packed;
}

std::vector<uint8_t> LhaDecode(const std::vector<uint8_t>& packed, uint32_t plainLength,
                               uint32_t* produced) {
  CodecHandle codec(kCodecLha);
  std::vector<uint8_t> source = packed;
  std::vector<uint8_t> plain(plainLength);
  CodecBuffers buffers;
  // plainLength goes in as the room in `plain` and is read back below as the decoded length.
  buffers.plainData = plain.data();
  buffers.plainLength = plainLength;
  buffers.packedData = source.data();
  buffers.packedLength = static_cast<uint32_t>(source.size());
  codec->Decode(buffers);
  if (produced != nullptr) *produced = buffers.plainLength;
  plain.resize(buffers.plainLength);
  return plain;
}

// Each round adds a run of 1 to 600 equal bytes, or 1 to 30 copies of a record of 4 to 43 bytes;
// the final resize cuts what goes over.
std::vector<uint8_t> CompressibleBytes(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) {
    if (random.Below(2) == 0) {
      // Two statements: the order of the two draws must not depend on the compiler.
      uint32_t runLength = 1 + random.Below(600);
      bytes.insert(bytes.end(), runLength, static_cast<uint8_t>(random.Next()));
      continue;
    }
    std::vector<uint8_t> record(4 + random.Below(40));
    for (auto& byte : record) byte = static_cast<uint8_t>(random.Below(8));
    for (uint32_t copies = 1 + random.Below(30); copies > 0; --copies) {
      // The flip stays in the record, so each copy differs from the one before it in one bit.
      record[random.Below(static_cast<uint32_t>(record.size()))] ^= 1;
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> MatchlessBytes(size_t size) {
  // Lyndon words of length 1 and 2 in order: a, then a b for every b above a.
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 256 && bytes.size() < size; ++a) {
    bytes.push_back(static_cast<uint8_t>(a));
    for (int b = a + 1; b < 256; ++b) {
      bytes.push_back(static_cast<uint8_t>(a));
      bytes.push_back(static_cast<uint8_t>(b));
    }
  }
  // The whole sequence is 256 single bytes and 32,640 pairs, 65,536 bytes in all. A larger size is
  // filled up with zeros, which do repeat.
  bytes.resize(size);
  return bytes;
}
