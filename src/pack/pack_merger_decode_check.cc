// Whether the blocks a merge copies can be read in the merged pack: they are decoded, from the
// copies the merger holds, with the codec the merged pack is read with.
#include "base/little_endian.h"
#include "base/mem_block.h"
#include "base/mem_utils.h"
#include "codec/codec_factory.h"
#include "pack/pack_block_reader.h"
#include "pack/pack_merger.h"

bool PackMerger::UpdateDecodesInTarget() const {
  if (!stream_.IsOpen()) return false;
  CodecHandle codec(targetCodec_);
  MemBlock packed;
  MemBlock plain;
  for (const auto& [key, entry] : merged_) {
    const uint32_t blocks = PackBlockCount(entry.length);
    if (2 * static_cast<uint64_t>(blocks) > entry.storedLength ||
        PackStoredLength(entry.bytes, blocks) > entry.storedLength)
      return false;
    const uint8_t* block = entry.bytes + 2 * static_cast<size_t>(blocks);
    for (uint32_t i = 0; i < blocks; ++i) {
      const uint16_t value = LoadLE16(entry.bytes + 2 * static_cast<size_t>(i));
      if (value != 0) {
        if (!codec) return false;
        if (packed.Data() == nullptr &&
            (packed.Resize(kPackBlockSize) == nullptr || plain.Resize(kPackBlockSize) == nullptr))
          return false;
        // The codec takes a buffer it may use as its own; the merger's copy stays as it is.
        g_MemCopyBytes(packed.Data(), block, value);
        const uint32_t plainLength = PackBlockPlainLength(entry.length, i);
        CodecBuffers record{plain.Data(), plainLength, packed.Data(), value};
        if (!codec->Decode(record) || record.plainLength != plainLength) return false;
      }
      block += PackStoredBlockSize(value);
    }
  }
  return true;
}
