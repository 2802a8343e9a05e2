#pragma once
#include "codec/codec.h"
#include "codec/zlib_strict_decoder.h"

// Decodes one zlib block with exactly the results of zlib's uncompress into a capacity of
// 65,536 bytes: the same streams succeed, with the same plain length and bytes. Bytes after a
// complete stream are ignored; a stream that needs more room, ends early, has a wrong header or
// check value, or asks for a preset dictionary fails.
class ZlibBlockDecoder {
 public:
  // 1 with the plain length produced, or 0 with plain length 0; the incoming plain length is
  // not used.
  int Decode(CodecBuffers& buffers);

 private:
  ZlibStrictDecoder decoder_;
};
