// Fuzzes IniFile on files of arbitrary bytes, plain and compressed.
//
// Byte 0: bit 0 wraps the rest in a "PACK" header built from bytes 1-4; bit 1 also saves the ini
// compressed and checks that it loads back the same; bits 2-3 choose that save codec.
// Byte 1 (wrapped): the codec type (byte % 5 of 0, 1, 2, -1 and an unknown 7); bit 7 takes the
// plain length from the stream's size, else from bytes 2-3; bit 6 claims byte 4 more packed
// bytes than there are. The stream follows at byte 5 (byte 1 when not wrapped).
//
// Whatever loads must save, load again and save to the same bytes. Files live in memory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/little_endian.h"
#include "codec/codec_ini_packer.h"
#include "fuzz_folder.h"
#include "silent_ui.h"

namespace {

constexpr uint32_t kMaxPlainLength = 1 << 17;

std::string ReadFile(FuzzFolder& folder, const char* name) {
  std::string bytes;
  if (!folder.Read(name, &bytes)) std::abort();
  return bytes;
}

std::vector<uint8_t> BuildFile(const uint8_t* data, size_t size) {
  if ((data[0] & 1) == 0) return std::vector<uint8_t>(data + 1, data + size);
  static const int32_t kTypes[] = {0, 1, 2, -1, 7};
  if (size < 5) return {};
  const uint32_t streamSize = static_cast<uint32_t>(size - 5);
  const uint32_t plainLength = (data[1] & 0x80) != 0 ? streamSize : LoadLE16(data + 2);
  const uint32_t packedLength = streamSize + ((data[1] & 0x40) != 0 ? data[4] : 0);
  std::vector<uint8_t> file(16);
  StoreLE32(file.data(), 0x4B434150);
  StoreLE32(file.data() + 4, plainLength);
  StoreLE32(file.data() + 8, packedLength);
  StoreLE32(file.data() + 12, static_cast<uint32_t>(kTypes[data[1] % 5]));
  file.insert(file.end(), data + 5, data + size);
  return file;
}

// Reads every key of every section through each getter.
void ReadEverything(const IniFile& ini) {
  char section[IniFile::kSectionNameSize] = "";
  while (ini.NextSection(section, section)) {
    std::string key;
    std::vector<char> next(1 << 16);
    while (ini.NextKey(section, key.c_str(), next.data())) {
      key = next.data();
      char text[64];
      int32_t ints[4];
      float floats[4];
      uint8_t bytes[255];
      int flag = 0;
      ini.GetText(section, key.c_str(), text, sizeof text - 1);
      ini.GetTextOr(section, key.c_str(), "default", text, 8);
      ini.GetInt(section, key.c_str(), -1, &ints[0]);
      ini.GetIntPair(section, key.c_str(), &ints[0], &ints[1]);
      ini.GetFloat(section, key.c_str(), 0.0f, &floats[0]);
      ini.GetFloatPair(section, key.c_str(), &floats[0], &floats[1]);
      ini.GetInt4(section, key.c_str(), ints);
      ini.GetFloat3(section, key.c_str(), floats);
      ini.GetFloat4(section, key.c_str(), floats);
      for (int count : {1, 2, 4, 16, 255}) ini.GetHexBytes(section, key.c_str(), bytes, count);
      ini.GetFlag(section, key.c_str(), &flag);
    }
  }
}

void Modify(IniFile& ini, const uint8_t* data, size_t size) {
  char first[IniFile::kSectionNameSize];
  if (ini.NextSection("", first)) {
    char key[1 << 16];
    if (ini.NextKey(first, "", key)) ini.RemoveKey(first, key);
    if (size > 2 && (data[1] & 1) != 0) ini.ClearSection(first);
    // An empty section is saved but not loaded again; one key keeps the round trip exact.
    ini.SetText(first, "kept", "1");
  }
  ini.SetInt("Environment", "Update Version", static_cast<int32_t>(size));
  ini.SetFloatPair("Fuzz", "pair", 1.5f, static_cast<float>(data[0]));
  ini.SetHexBytes("Fuzz", "hex", data, static_cast<int>(size < 255 ? size : 255));
}

}  // namespace

// Compressed files go through the codecs, as in the programs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCodecIniPacker();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static SilentUi ui(true);
  InstallUiServices(&ui);
  FuzzFolder folder;
  const std::vector<uint8_t> file = BuildFile(data, size);
  // Huge plain lengths are sound but slow to decode; they teach the fuzzer nothing.
  if (file.size() >= 8 && LoadLE32(file.data()) == 0x4B434150 &&
      LoadLE32(file.data() + 4) > kMaxPlainLength) {
    return 0;
  }
  if (!folder.Write("fuzz.ini", file.data(), file.size())) std::abort();

  IniFile ini;
  if (!ini.Load("fuzz.ini")) {
    if (ini.SectionCount() != 0) std::abort();
    return 0;
  }
  ReadEverything(ini);
  Modify(ini, data, size);
  if (!ini.Save("saved.ini")) std::abort();
  const std::string saved = ReadFile(folder, "saved.ini");

  IniFile again;
  if (!again.Load("saved.ini") || !again.Save("again.ini") ||
      ReadFile(folder, "again.ini") != saved)
    std::abort();

  if ((data[0] & 2) != 0) {
    static const CodecType kSaveTypes[] = {kCodecLha, kCodecLzo, kCodecZlib, kCodecLha};
    IniFile::SetIniSaveCodec(kSaveTypes[(data[0] >> 2) & 3]);
    const int packedSaved = again.Save("packed.ini");
    IniFile::SetIniSaveCodec(0);
    // Texts beyond one codec block are refused rather than written unreadable; a text near the
    // block size may not fit a zlib stream of one block.
    if (saved.size() > 65536 ? packedSaved != 0 : saved.size() <= 60000 && packedSaved != 1)
      std::abort();
    IniFile unpacked;
    if (packedSaved && (!unpacked.Load("packed.ini") || !unpacked.Save("again.ini") ||
                        ReadFile(folder, "again.ini") != saved)) {
      std::abort();
    }
  }
  return 0;
}
