/*
 * Hands a packed block to zlib's uncompress and turns its result code into 1 or 0 and a length.
 */
#include "codec/zlib_uncompress.h"

#include <zlib.h>

int ZlibUncompressBlock(CodecBuffers& buffers) {
  uLongf plainLength = kCodecBlockSize;
  int result =
      uncompress(buffers.plainData, &plainLength, buffers.packedData, buffers.packedLength);
  if (result != Z_OK) {
    buffers.plainLength = 0;
    return 0;
  }
  buffers.plainLength = static_cast<uint32_t>(plainLength);
  return 1;
}
