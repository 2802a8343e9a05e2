#pragma once
#include <cstdint>

#include "base/ini_packer.h"

// Compressed ini files through the codec factory.
class CodecIniPacker final : public IniPacker {
 public:
  char* Unpack(MemStack& stack, uint8_t* image, int32_t imageLength, const char* path,
               int32_t* textLength) override;
  int Save(const char* path, const uint8_t* text, int32_t length, CodecType codecType) override;
};

// Installs the one CodecIniPacker as IniFile's packer. Every program that may meet a compressed
// ini file calls it first thing in its main; without it such a file fails to load (return 0) and
// a compressed save writes nothing.
void InstallCodecIniPacker();
