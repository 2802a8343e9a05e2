/*
 * Moves blocks across verbatim in both directions, so packed and plain lengths are equal and
 * neither call ever answers 0.
 */
#include "codec/store_codec.h"

#include "base/mem_utils.h"

int StoreCodec::Encode(CodecBuffers& buffers) {
  g_MemCopyBlocks(buffers.packedData, buffers.plainData, buffers.plainLength);
  buffers.packedLength = buffers.plainLength;
  return 1;
}

int StoreCodec::Decode(CodecBuffers& buffers) {
  g_MemCopyBlocks(buffers.plainData, buffers.packedData, buffers.packedLength);
  buffers.plainLength = buffers.packedLength;
  return 1;
}
