#pragma once
#include "codec/codec.h"

// Type 0: blocks are stored unchanged. Checks no length: the caller guarantees the room.
class StoreCodec final : public Codec {
 public:
  int Encode(CodecBuffers& buffers) override;
  int Decode(CodecBuffers& buffers) override;
};
