#pragma once
#include "base/mem_block.h"
#include "codec/codec.h"

// Type 2: LZO1X streams. Encode runs the LZO1X-1 compressor with `workMemory`, obtained on the
// first Encode and kept until the codec is released. Decode is the checked LZO1X decompressor
// into a capacity of 65,536 bytes; it succeeds only when the stream's end marker closes the
// packed data exactly.
class LzoCodec final : public Codec {
 public:
  int Encode(CodecBuffers& buffers) override;
  int Decode(CodecBuffers& buffers) override;

 private:
  MemBlock workMemory;
};
