// Encoding a block with the LHA codec and decoding it again gives the block back. Inputs are cut
// to one block.
#include "codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codec_fuzz::RoundTrip(kCodecLha, data, size);
  return 0;
}
