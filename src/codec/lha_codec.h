#pragma once
#include <memory>

#include "codec/codec.h"

class LhaEncoder;
class LhaDecoder;

// Type 1: raw -lh5- streams (no header, sizes or checksum). Decode takes the number of bytes to
// produce from the caller's plain length. The working state belongs to the codec object and is
// made on first use, so separate LHA codecs may run at the same time.
class LhaCodec final : public Codec {
 public:
  LhaCodec();
  ~LhaCodec();

  // Always 1. The destination must have room for the whole stream; an empty or missing input
  // gives packed length 0.
  int Encode(CodecBuffers& buffers) override;
  // Always 1. Produces at most plain length bytes and sets plain length to the number produced,
  // which is smaller only when a bad code table ended the decode. Nothing changes when either
  // length is 0 or either pointer is null.
  int Decode(CodecBuffers& buffers) override;

 private:
  std::unique_ptr<LhaEncoder> encoder_;
  std::unique_ptr<LhaDecoder> decoder_;
};
