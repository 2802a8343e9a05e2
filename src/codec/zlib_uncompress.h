#pragma once
#include "codec/codec.h"

// Decodes one zlib block with zlib's uncompress into a capacity of 65,536 bytes: 1 with the plain
// length produced, or 0 with plain length 0. The incoming plain length is not used. This is the
// reference the libdeflate path of ZlibCodec matches, and the codec's path when it is built
// without libdeflate.
int ZlibUncompressBlock(CodecBuffers& buffers);
