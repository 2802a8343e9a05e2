#pragma once
#include <cstdint>

#include "base/ini_packer.h"

// Compressed ini files through the codec factory. One instance installs itself before main in
// every program linked with the codecs; the build keeps it linked by this symbol, since nothing
// calls it by name.
extern "C" const int mw_codec_ini_packer_link;

class CodecIniPacker final : public IniPacker {
 public:
  char* Unpack(MemStack& stack, uint8_t* image, int32_t imageLength, const char* path,
               int32_t* textLength) override;
  int Save(const char* path, const uint8_t* text, int32_t length, CodecType codecType) override;
};
