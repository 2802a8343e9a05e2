// Fuzzes the LHA decoder: the first two bytes (little-endian) choose the plain length, 1 to
// 65,536; the rest is the packed stream. The destination and the stream are heap blocks of
// exactly their sizes, so that any access beyond them is caught.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/little_endian.h"
#include "codec/codec_factory.h"
#include "platform/ui_services.h"

namespace {

// Bad-table boxes are expected here; they are dropped instead of printed.
class SilentUi final : public UiServices {
 public:
  WindowHandle FindTopWindow(const char*, const char*) override { return nullptr; }
  void SendDebugLine(WindowHandle, const char*) override {}
  void ShowMessageBox(WindowHandle, const char*, const char*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static SilentUi ui;
  InstallUiServices(&ui);
  uint32_t plainLength = uint32_t{LoadLE16(data)} + 1;
  std::vector<uint8_t> packed(data + 2, data + size);
  std::vector<uint8_t> plain(plainLength);
  CodecHandle codec(kCodecLha);
  CodecBuffers buffers{plain.data(), plainLength, packed.data(),
                       static_cast<uint32_t>(packed.size())};
  if (codec->Decode(buffers) != 1) std::abort();
  if (buffers.plainLength > plainLength) std::abort();
  // An empty stream changes nothing; any other ends with every byte or after a bad table.
  if (packed.empty() && buffers.plainLength != plainLength) std::abort();
  return 0;
}
