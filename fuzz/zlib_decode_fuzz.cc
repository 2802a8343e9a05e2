// The zlib codec's Decode on arbitrary packed blocks: it must never read or write out of bounds,
// and its answer must be 1 with at most one block of output, or 0 with plain length 0.
#include "codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codec_fuzz::DecodeArbitrary(kCodecZlib, data, size, 12345);
  return 0;
}
