#pragma once
#include <cstdint>

#include "base/codec_type.h"

// The largest plain block a codec call handles: one pack block.
constexpr uint32_t kCodecBlockSize = 65536;

// The one record through which every codec call hands over its buffers. The caller owns and sizes
// both buffers; they never overlap.
struct CodecBuffers {
  uint8_t* plainData = nullptr;
  uint32_t plainLength = 0;
  uint8_t* packedData = nullptr;
  uint32_t packedLength = 0;
};

// A codec works on one whole block held in memory per call and keeps no stream state between
// calls. Encode and Decode answer 1 when they did their work, 0 when they failed.
//
// Objects are made and destroyed only by g_CreateCodec / g_ReleaseCodec, which know the concrete
// type, so the interface has no public virtual destructor.
class Codec {
 public:
  // The room a caller reserves for encoder output: n + n / 10 + 1024.
  virtual uint32_t GetMaxPackedSize(uint32_t n);
  virtual int Encode(CodecBuffers& buffers) = 0;
  virtual int Decode(CodecBuffers& buffers) = 0;

 protected:
  Codec() = default;
  ~Codec() = default;
  Codec(const Codec&) = delete;
  Codec& operator=(const Codec&) = delete;
};
