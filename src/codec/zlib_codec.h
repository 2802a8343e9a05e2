#pragma once
#include <memory>

#include "codec/codec.h"

class ZlibBlockDecoder;

// Type -1: zlib streams. Encode is zlib's compress at the default level into a capacity of
// 65,536 bytes; it always answers 1, and a packed length of 65,537 tells that the stream did not
// fit. Decode answers exactly as zlib's uncompress into 65,536 bytes would (bytes after a
// complete stream are ignored), on libdeflate.
class ZlibCodec final : public Codec {
 public:
  ZlibCodec();
  ~ZlibCodec();

  int Encode(CodecBuffers& buffers) override;
  int Decode(CodecBuffers& buffers) override;

 private:
  // Made on the first Decode and kept for the codec's life.
  std::unique_ptr<ZlibBlockDecoder> decoder_;
};
