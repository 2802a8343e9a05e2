// Encoding a block with the LZO codec and decoding it again gives the block back. Inputs are cut
// to one block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/codec_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CodecHandle codec(kCodecLzo);
  std::vector<uint8_t> plain(data, data + (size < kCodecBlockSize ? size : kCodecBlockSize));
  std::vector<uint8_t> packed(codec->GetMaxPackedSize(static_cast<uint32_t>(plain.size())));
  CodecBuffers encode{plain.data(), static_cast<uint32_t>(plain.size()), packed.data(), 0};
  if (codec->Encode(encode) != 1 || encode.packedLength > packed.size()) abort();
  std::vector<uint8_t> decoded(kCodecBlockSize);
  CodecBuffers decode{decoded.data(), 0, packed.data(), encode.packedLength};
  if (codec->Decode(decode) != 1 || decode.plainLength != plain.size()) abort();
  if (!plain.empty() && std::memcmp(decoded.data(), plain.data(), plain.size()) != 0) abort();
  return 0;
}
