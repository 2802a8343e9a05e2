#pragma once
#include <cstdint>

#include "base/codec_type.h"
#include "base/mem_stack.h"

// The codec side of compressed ini files (a PackedIniHeader and one codec stream of the text).
// The codecs sit above the base library: a program installs theirs (InstallCodecIniPacker) at its
// start. Without one, IniFile loads and saves plain text only.
class IniPacker {
 public:
  // Decodes a whole compressed file image into a buffer taken from the stack: the text, with two
  // writable spare bytes behind it, and its length in *textLength. Null when the image is cut
  // short, names no known codec, or does not decode to exactly the length in its header; every
  // failure but the unknown codec sends "Ini file unpack fail : <path>" to the debug channel.
  virtual char* Unpack(MemStack& stack, uint8_t* image, int32_t imageLength, const char* path,
                       int32_t* textLength) = 0;
  // Encodes the text with the codec of that type and puts header and stream in the file's place.
  // 0, writing nothing, for an unknown codec, a text longer than one codec block, or a stream
  // that does not decode back to the text: such a file could never be loaded again.
  virtual int Save(const char* path, const uint8_t* text, int32_t length, CodecType codecType) = 0;

 protected:
  IniPacker() = default;
  ~IniPacker() = default;
  IniPacker(const IniPacker&) = delete;
  IniPacker& operator=(const IniPacker&) = delete;
};

// The installed packer, or null.
IniPacker* CurrentIniPacker();
void InstallIniPacker(IniPacker* packer);
