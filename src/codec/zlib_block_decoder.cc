/*
 * Decodes in two passes: libdeflate produces the plain bytes, then the strict scan rereads the
 * packed ones and can still turn the result into a failure.
 */
#include "codec/zlib_block_decoder.h"

#include <libdeflate.h>

#include "codec/zlib_uncompress.h"

ZlibBlockDecoder::ZlibBlockDecoder()
    : decompressor_(libdeflate_alloc_decompressor(), libdeflate_free_decompressor) {}

int ZlibBlockDecoder::Decode(CodecBuffers& buffers) {
  // Without a decompressor (no memory) zlib's own path gives the same results.
  if (decompressor_ == nullptr) return ZlibUncompressBlock(buffers);
  size_t consumed = 0;
  size_t produced = 0;
  // The scan gets `consumed`, not the packed length, because it expects the check value in its
  // last 4 bytes.
  bool decoded =
      libdeflate_zlib_decompress_ex(decompressor_.get(), buffers.packedData, buffers.packedLength,
                                    buffers.plainData, kCodecBlockSize, &consumed,
                                    &produced) == LIBDEFLATE_SUCCESS &&
      strictScan_.Passes(buffers.packedData, static_cast<uint32_t>(consumed));
  buffers.plainLength = decoded ? static_cast<uint32_t>(produced) : 0;
  return decoded ? 1 : 0;
}
