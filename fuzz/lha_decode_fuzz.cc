// Fuzzes the LHA decoder: the first two bytes (little-endian) choose the plain length, 1 to
// 65,536; the rest is the packed stream. An empty stream changes nothing; any other ends with
// every byte or after a bad table, whose box is dropped.
#include <cstdint>
#include <cstdlib>

#include "base/little_endian.h"
#include "codec_fuzz.h"
#include "silent_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static SilentUi ui(false);
  InstallUiServices(&ui);
  const uint32_t plainLength = uint32_t{LoadLE16(data)} + 1;
  const int64_t produced = codec_fuzz::DecodeArbitrary(kCodecLha, data + 2, size - 2, plainLength);
  if (produced < 0 || (size == 2 && produced != plainLength)) std::abort();
  return 0;
}
