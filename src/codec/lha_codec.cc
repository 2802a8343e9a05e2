/*
 * Adapts the LHA encoder and decoder to the Codec interface: it screens out empty or missing
 * buffers, runs the worker and stores the resulting length back in the caller's buffers.
 */
#include "codec/lha_codec.h"

#include "codec/lha_decoder.h"
#include "codec/lha_encoder.h"

LhaCodec::LhaCodec() = default;
LhaCodec::~LhaCodec() = default;

int LhaCodec::Encode(CodecBuffers& buffers) {
  if (buffers.plainLength == 0 || buffers.plainData == nullptr || buffers.packedData == nullptr) {
    buffers.packedLength = 0;
    return 1;
  }
  if (!encoder_) encoder_ = std::make_unique<LhaEncoder>();
  size_t written = encoder_->Encode(buffers.plainData, buffers.plainLength, buffers.packedData);
  buffers.packedLength = static_cast<uint32_t>(written);
  return 1;
}

int LhaCodec::Decode(CodecBuffers& buffers) {
  if (buffers.packedLength == 0 || buffers.plainLength == 0 || buffers.plainData == nullptr ||
      buffers.packedData == nullptr) {
    return 1;
  }
  if (!decoder_) decoder_ = std::make_unique<LhaDecoder>();
  size_t produced = decoder_->Decode(buffers.packedData, buffers.packedLength, buffers.plainData,
                                     buffers.plainLength);
  // The field brings the wanted size in and takes the produced size out, so a caller must set it
  // again before another decode.
  buffers.plainLength = static_cast<uint32_t>(produced);
  return 1;
}
