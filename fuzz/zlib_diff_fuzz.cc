// The zlib codec's decoding against zlib's uncompress: both must agree on success, on the plain
// length and on the bytes, for every input. With the lowest bit of the first byte set, the rest
// of the input is taken as raw deflate data and wrapped as a zlib stream whose check value
// matches what libdeflate decodes it to, so that the fuzzer reaches the deflate structure
// instead of failing on the check value.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "codec/codec_factory.h"
#include "codec/zlib_uncompress.h"

namespace {

std::vector<uint8_t> WrapRawDeflate(const uint8_t* data, size_t size) {
  static std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::vector<uint8_t> plain(kCodecBlockSize);
  size_t produced = 0;
  if (libdeflate_deflate_decompress(decompressor.get(), data, size, plain.data(), plain.size(),
                                    &produced) != LIBDEFLATE_SUCCESS) {
    produced = 0;
  }
  uint32_t check = static_cast<uint32_t>(adler32(1, plain.data(), static_cast<uInt>(produced)));
  std::vector<uint8_t> stream(size + 6);
  stream[0] = 0x78;
  stream[1] = 0x9C;
  if (size != 0) std::memcpy(stream.data() + 2, data, size);
  for (int i = 0; i < 4; ++i) stream[size + 2 + i] = static_cast<uint8_t>(check >> (24 - 8 * i));
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CodecHandle codec(kCodecZlib);
  std::vector<uint8_t> packed = size != 0 && (data[0] & 1) != 0
                                    ? WrapRawDeflate(data + 1, size - 1)
                                    : std::vector<uint8_t>(data, data + size);
  std::vector<uint8_t> codecPlain(kCodecBlockSize, 0);
  std::vector<uint8_t> referencePlain(kCodecBlockSize, 0);
  CodecBuffers viaCodec{codecPlain.data(), 777, packed.data(),
                        static_cast<uint32_t>(packed.size())};
  CodecBuffers viaUncompress{referencePlain.data(), 777, packed.data(),
                             static_cast<uint32_t>(packed.size())};
  int codecResult = codec->Decode(viaCodec);
  int referenceResult = ZlibUncompressBlock(viaUncompress);
  if (codecResult != referenceResult || viaCodec.plainLength != viaUncompress.plainLength) abort();
  if (codecResult == 1 &&
      std::memcmp(codecPlain.data(), referencePlain.data(), viaCodec.plainLength) != 0) {
    abort();
  }
  return 0;
}
