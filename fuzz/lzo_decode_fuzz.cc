// The LZO codec's Decode on arbitrary packed blocks: it must never read or write out of bounds,
// and its answer must be 1 with at most one block of output, or 0 with plain length 0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/codec_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CodecHandle codec(kCodecLzo);
  std::vector<uint8_t> packed(data, data + size);
  std::vector<uint8_t> plain(kCodecBlockSize);
  CodecBuffers buffers{plain.data(), 12345, packed.data(), static_cast<uint32_t>(packed.size())};
  int result = codec->Decode(buffers);
  if (result == 1 ? buffers.plainLength > kCodecBlockSize : result != 0 || buffers.plainLength != 0) {
    abort();
  }
  return 0;
}
