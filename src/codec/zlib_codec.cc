/*
 * Packs with zlib itself but unpacks through a ZlibBlockDecoder, which is created on demand, so a
 * codec that just encodes never holds one.
 */
#include "codec/zlib_codec.h"

#include <zlib.h>

#include "codec/zlib_block_decoder.h"

namespace {

// What Encode reports when the stream does not fit in one block.
constexpr uint32_t kPackedTooLong = kCodecBlockSize + 1;

}  // namespace

// Defaulted here, where ZlibBlockDecoder is a complete type, as the deleter of `decoder_`
// requires.
ZlibCodec::ZlibCodec() = default;
ZlibCodec::~ZlibCodec() = default;

int ZlibCodec::Encode(CodecBuffers& buffers) {
  uLongf packedLength = kCodecBlockSize;
  int result = compress(buffers.packedData, &packedLength, buffers.plainData, buffers.plainLength);
  buffers.packedLength = result == Z_OK ? static_cast<uint32_t>(packedLength) : kPackedTooLong;
  return 1;
}

int ZlibCodec::Decode(CodecBuffers& buffers) {
  if (decoder_ == nullptr) decoder_ = std::make_unique<ZlibBlockDecoder>();
  return decoder_->Decode(buffers);
}
