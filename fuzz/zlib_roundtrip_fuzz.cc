// Encoding a block with the zlib codec and decoding it again gives the block back whenever its
// stream fits in one block (packed length 65,537 says it does not). Inputs are cut to one block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/codec_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CodecHandle codec(kCodecZlib);
  std::vector<uint8_t> plain(data, data + (size < kCodecBlockSize ? size : kCodecBlockSize));
  std::vector<uint8_t> packed(kCodecBlockSize);
  CodecBuffers encode{plain.data(), static_cast<uint32_t>(plain.size()), packed.data(), 0};
  if (codec->Encode(encode) != 1) abort();
  if (encode.packedLength > kCodecBlockSize) {
    if (encode.packedLength != kCodecBlockSize + 1) abort();
    return 0;
  }
  std::vector<uint8_t> decoded(kCodecBlockSize);
  CodecBuffers decode{decoded.data(), 0, packed.data(), encode.packedLength};
  if (codec->Decode(decode) != 1 || decode.plainLength != plain.size()) abort();
  if (!plain.empty() && std::memcmp(decoded.data(), plain.data(), plain.size()) != 0) abort();
  return 0;
}
