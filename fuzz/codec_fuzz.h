#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/codec_factory.h"

// The checks every block codec must pass, shared by the per-codec fuzz targets. Buffers are heap
// blocks of exactly the room a caller gives, so that any access beyond them is caught.
namespace codec_fuzz {

// One codec of each type for the whole run, as a pack reader keeps its own.
inline Codec* SharedCodec(CodecType type) {
  static CodecHandle lha(kCodecLha);
  static CodecHandle lzo(kCodecLzo);
  static CodecHandle zlib(kCodecZlib);
  if (type == kCodecLha) return lha.get();
  if (type == kCodecLzo) return lzo.get();
  if (type != kCodecZlib) std::abort();
  return zlib.get();
}

// The room a decoder may write into: the LHA decoder stops at the plain length it is handed, the
// others may fill a whole block, as the pack reader provides.
inline uint32_t DecodeRoom(CodecType type, uint32_t plainLength) {
  return type == kCodecLha ? plainLength : kCodecBlockSize;
}

// Decodes arbitrary bytes as one packed block of plain length `plainLength`: the answer must be 1
// with no more than the room written, or 0 with plain length 0. Returns the plain length, or -1
// when the codec answered 0.
inline int64_t DecodeArbitrary(CodecType type, const uint8_t* data, size_t size,
                               uint32_t plainLength) {
  Codec* codec = SharedCodec(type);
  std::vector<uint8_t> packed(data, data + size);
  const uint32_t room = DecodeRoom(type, plainLength);
  std::vector<uint8_t> plain(room);
  CodecBuffers buffers{plain.data(), plainLength, packed.data(),
                       static_cast<uint32_t>(packed.size())};
  const int result = codec->Decode(buffers);
  if (result == 1 ? buffers.plainLength > room : result != 0 || buffers.plainLength != 0)
    std::abort();
  return result == 1 ? int64_t{buffers.plainLength} : -1;
}

// Encodes the input (cut to one block) into the room callers reserve and decodes it again: the
// block must come back whole. A stream too long for one block may be reported instead, as the
// length kCodecBlockSize + 1.
inline void RoundTrip(CodecType type, const uint8_t* data, size_t size) {
  Codec* codec = SharedCodec(type);
  std::vector<uint8_t> plain(data, data + std::min<size_t>(size, kCodecBlockSize));
  const auto plainLength = static_cast<uint32_t>(plain.size());
  std::vector<uint8_t> packed(std::max(kCodecBlockSize, codec->GetMaxPackedSize(plainLength)));
  CodecBuffers encode{plain.data(), plainLength, packed.data(), 0};
  if (codec->Encode(encode) != 1) std::abort();
  if (encode.packedLength == kCodecBlockSize + 1) return;
  if (encode.packedLength > packed.size() || (plainLength != 0 && encode.packedLength == 0))
    std::abort();
  packed.resize(encode.packedLength);

  std::vector<uint8_t> decoded(DecodeRoom(type, plainLength));
  CodecBuffers decode{decoded.data(), plainLength, packed.data(), encode.packedLength};
  if (codec->Decode(decode) != 1 || decode.plainLength != plainLength) std::abort();
  if (plainLength != 0 && std::memcmp(decoded.data(), plain.data(), plainLength) != 0) std::abort();
}

}  // namespace codec_fuzz
