// Fuzzes the LHA encoder: encoding the input and decoding the stream with the input's length
// must give the input back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/codec_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  std::vector<uint8_t> plain(data, data + size);
  CodecHandle codec(kCodecLha);
  // More room than the encoder can need, so that a long stream shows as a mismatch, not a crash.
  std::vector<uint8_t> packed(2 * size + 4096);
  CodecBuffers encode{plain.data(), static_cast<uint32_t>(size), packed.data(), 0};
  if (codec->Encode(encode) != 1 || encode.packedLength == 0) std::abort();
  packed.resize(encode.packedLength);

  std::vector<uint8_t> decoded(size);
  CodecBuffers decode{decoded.data(), static_cast<uint32_t>(size), packed.data(),
                      encode.packedLength};
  if (codec->Decode(decode) != 1 || decode.plainLength != size) std::abort();
  if (std::memcmp(decoded.data(), plain.data(), size) != 0) std::abort();
  return 0;
}
