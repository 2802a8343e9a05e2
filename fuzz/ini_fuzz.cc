// Fuzzes IniFile on files of arbitrary bytes, plain and compressed.
//
// Byte 0: bit 0 wraps the rest in a "PACK" header built from bytes 1-4; bit 1 also saves the ini
// compressed and checks that it loads back the same; bits 2-3 choose that save codec.
// Byte 1 (wrapped): the codec type (byte % 5 of 0, 1, 2, -1 and an unknown 7); bit 7 takes the
// plain length from the stream's size, else from bytes 2-3; bit 6 claims byte 4 more packed
// bytes than there are. The stream follows at byte 5 (byte 1 when not wrapped).
//
// Whatever loads must save, load again and save to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/disk_file.h"
#include "base/ini_file.h"
#include "base/little_endian.h"
#include "base/paths.h"
#include "platform/env.h"
#include "platform/ui_services.h"

namespace {

// A viewer is "attached", so that the debug lines are formatted; boxes are dropped.
class SilentUi final : public UiServices {
 public:
  WindowHandle FindTopWindow(const char*, const char*) override { return this; }
  void SendDebugLine(WindowHandle, const char*) override {}
  void ShowMessageBox(WindowHandle, const char*, const char*) override {}
};

constexpr uint32_t kMaxPlainLength = 1 << 17;
std::string g_folder;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

// A fresh folder of its own, in memory where the system has one; removed at exit.
void SetUpOnce() {
  static SilentUi ui;
  InstallUiServices(&ui);
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  for (int n = 0; g_folder.empty(); ++n) {
    std::string candidate = (base / ("mendwell-ini-fuzz-" + std::to_string(n))).string();
    if (CurrentEnv()->CreateFolder(candidate.c_str())) g_folder = candidate;
  }
  std::atexit(RemoveFolder);
  ChangeRootPath(g_folder.c_str());
  ChangeWorkFolder("\\");
}

void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
  DiskFile file;
  if (!file.Create(name)) std::abort();
  if (file.Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size())) {
    std::abort();
  }
}

std::string ReadFile(const char* name) {
  DiskFile file;
  if (!file.OpenRead(name)) std::abort();
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  if (file.Read(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size())) {
    std::abort();
  }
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (g_folder.empty()) SetUpOnce();
  const std::vector<uint8_t> file = BuildFile(data, size);
  // Huge plain lengths are sound but slow to decode; they teach the fuzzer nothing.
  if (file.size() >= 8 && LoadLE32(file.data()) == 0x4B434150 && LoadLE32(file.data() + 4) > kMaxPlainLength) {
    return 0;
  }
  WriteFile("fuzz.ini", file);

  IniFile ini;
  if (!ini.Load("fuzz.ini")) {
    if (ini.SectionCount() != 0) std::abort();
    return 0;
  }
  ReadEverything(ini);
  Modify(ini, data, size);
  if (!ini.Save("saved.ini")) std::abort();
  const std::string saved = ReadFile("saved.ini");

  IniFile again;
  if (!again.Load("saved.ini") || !again.Save("again.ini") || ReadFile("again.ini") != saved) std::abort();

  if ((data[0] & 2) != 0) {
    static const CodecType kSaveTypes[] = {kCodecLha, kCodecLzo, kCodecZlib, kCodecLha};
    IniFile::SetIniSaveCodec(kSaveTypes[(data[0] >> 2) & 3]);
    const int packedSaved = again.Save("packed.ini");
    IniFile::SetIniSaveCodec(0);
    // Texts beyond one codec block are refused rather than written unreadable; a text near the
    // block size may not fit a zlib stream of one block.
    if (saved.size() > 65536 ? packedSaved != 0 : saved.size() <= 60000 && packedSaved != 1) std::abort();
    IniFile unpacked;
    if (packedSaved && (!unpacked.Load("packed.ini") || !unpacked.Save("again.ini") || ReadFile("again.ini") != saved)) {
      std::abort();
    }
  }
  return 0;
}
