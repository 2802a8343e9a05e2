#include "codec/lzo_codec.h"

#include <lzo/lzo1x.h>

namespace {

// The work memory LZO1X-1 asks for: 65,536 bytes where pointers take 4 bytes, twice that where
// they take 8, since the library keeps one dictionary pointer per entry.
constexpr int32_t kWorkMemorySize = static_cast<int32_t>(LZO1X_1_MEM_COMPRESS);

bool LzoReady() {
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

}  // namespace

int LzoCodec::Encode(CodecBuffers& buffers) {
  if (!LzoReady() || workMemory.Resize(kWorkMemorySize) == nullptr) return 0;
  lzo_uint packedLength = 0;
  lzo1x_1_compress(buffers.plainData, buffers.plainLength, buffers.packedData, &packedLength,
                   workMemory.Data());
  buffers.packedLength = static_cast<uint32_t>(packedLength);
  return 1;
}

int LzoCodec::Decode(CodecBuffers& buffers) {
  lzo_uint plainLength = kCodecBlockSize;
  if (!LzoReady() || lzo1x_decompress_safe(buffers.packedData, buffers.packedLength,
                                           buffers.plainData, &plainLength, nullptr) != LZO_E_OK) {
    buffers.plainLength = 0;
    return 0;
  }
  buffers.plainLength = static_cast<uint32_t>(plainLength);
  return 1;
}
