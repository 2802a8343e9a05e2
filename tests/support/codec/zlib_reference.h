#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "codec/codec.h"
#include "codec/codec_factory.h"

// zlib streams made and read by the reference libraries, to hold the zlib codec against.
using ZlibBytes = std::vector<uint8_t>;

// A decoder's answer for one stream: its result, the plain length it reported, and the plain
// bytes (none when it failed).
struct ZlibAnswer {
  int result;
  uint32_t plainLength;
  ZlibBytes plain;
  bool operator==(const ZlibAnswer&) const = default;
};

// The codec's answer into one block of capacity, handed `incomingPlainLength` as the plain length.
ZlibAnswer DecodeWithCodec(Codec* codec, ZlibBytes packed,
                           uint32_t incomingPlainLength = kCodecBlockSize);
// zlib's uncompress into one block of capacity.
ZlibAnswer DecodeWithUncompress(const ZlibBytes& packed);
// Whether libdeflate alone takes the stream (bytes after it allowed).
bool LibdeflateAccepts(const ZlibBytes& packed);
// zlib's compress at the default level.
ZlibBytes ZlibCompress(const ZlibBytes& plain);

// A zlib codec, held against uncompress.
class ZlibReferenceTest : public ::testing::Test {
 protected:
  // The codec answers the stream exactly as uncompress does: result, length and bytes.
  void ExpectSameAsUncompress(const ZlibBytes& packed);

  CodecHandle codec{kCodecZlib};
};
