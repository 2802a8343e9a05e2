#include "codec/zlib_block_decoder.h"

int ZlibBlockDecoder::Decode(CodecBuffers& buffers) {
  uint32_t produced = 0;
  bool decoded = decoder_.Decode(buffers.packedData, buffers.packedLength, buffers.plainData,
                                 kCodecBlockSize, &produced);
  buffers.plainLength = decoded ? produced : 0;
  return decoded ? 1 : 0;
}
