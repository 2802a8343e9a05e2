#pragma once
#include <memory>

#include "codec/codec.h"
#include "codec/zlib_strict_scan.h"

struct libdeflate_decompressor;

// Decodes one zlib block on libdeflate with exactly the results of zlib's uncompress into a
// capacity of 65,536 bytes: the same streams succeed, with the same plain length and bytes.
// Bytes after a complete stream are ignored; a stream that needs more room, ends early, has a
// wrong header or check value, or asks for a preset dictionary fails. Streams that only
// libdeflate accepts are refused after the scan of ZlibStrictScan.
class ZlibBlockDecoder {
 public:
  ZlibBlockDecoder();

  // 1 with the plain length produced, or 0 with plain length 0; the incoming plain length is
  // not used.
  int Decode(CodecBuffers& buffers);

 private:
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor_;
  ZlibStrictScan strictScan_;
};
