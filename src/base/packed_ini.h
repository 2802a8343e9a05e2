#pragma once
#include <cstdint>

#include "base/mem_stack.h"
#include "codec/codec.h"

// Compressed ini files: a PackedIniHeader and one codec stream of the text.

// Decodes a whole compressed file image into a buffer taken from the stack: the text, with two
// writable spare bytes behind it, and its length in *textLength. Null when the image is cut
// short, names no known codec, or does not decode to exactly the length in its header; every
// failure but the unknown codec sends "Ini file unpack fail : <path>" to the debug channel.
char* UnpackIni(MemStack& stack, uint8_t* image, int32_t imageLength, const char* path,
                int32_t* textLength);

// Encodes the text with the codec and writes header and stream over the file. 0, writing
// nothing, for an unknown codec, a text longer than one codec block, or a stream that does not
// decode back to the text: such a file could never be loaded again.
int SavePackedIni(const char* path, const uint8_t* text, int32_t length, CodecType type);
