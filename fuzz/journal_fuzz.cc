// Fuzzes the start that finds an update's journal: the input is the journal file, read by a run
// of the whole worker in a game folder that holds kept files for the first steps. Whatever the
// journal says, nothing outside the game root may be removed, replaced or created.
//
// The first byte chooses where the journal lies and how it is made: 0, as an earlier version left
// it in the tool folder; 1, in the game root as it is; 2, in the game root with every line of the
// rest sealed by the target itself, so that the steps are read, and then damaged as a power cut or
// a failing disk would: the next two bytes pick a byte to flip and a length to cut the record to.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/codec_ini_packer.h"
#include "fuzz_folder.h"
#include "platform/mem_env.h"
#include "update/headless_update_ui.h"
#include "update/sealed_line.h"
#include "update/update_worker.h"

namespace {

enum Mode { kToolFolder, kGameRaw, kGameSealed };

std::string SealEveryLine(const std::string& text) {
  std::string sealed;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    sealed += SealLine(text.substr(start, end - start));
    start = end + 1;
  }
  return sealed + text.substr(start);
}

// The record as the input makes it (see above), and the folder it goes into.
std::string MakeRecord(const uint8_t* data, size_t size, Mode* mode) {
  *mode = size == 0 ? kToolFolder : static_cast<Mode>(data[0] % 3);
  if (size > 0) {
    ++data;
    --size;
  }
  if (*mode != kGameSealed) return std::string(reinterpret_cast<const char*>(data), size);
  const size_t flip = size > 0 ? data[0] : 0;
  const size_t cut = size > 1 ? data[1] : 0;
  const size_t skip = size < 2 ? size : 2;
  std::string record =
      SealEveryLine(std::string(reinterpret_cast<const char*>(data) + skip, size - skip));
  // 0 flips nothing and cuts nothing; otherwise counted from the end.
  if (flip > 0 && flip <= record.size()) record[record.size() - flip] ^= 0x20;
  if (cut > 0 && cut <= record.size()) record.resize(record.size() - cut);
  return record;
}

}  // namespace

// The update reads compressed ini files as the programs do.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCodecIniPacker();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder folder;
  MemEnv& env = folder.env();
  Mode mode = kToolFolder;
  const std::string record = MakeRecord(data, size, &mode);
  const std::string recordFolder =
      mode == kToolFolder ? "game\\Tool\\UpdateBackup" : "game\\MendwellRecord";
  if (!env.CreateFolder("game") || !env.CreateFolder("game\\data") ||
      !env.CreateFolder("game\\Tool") || !env.CreateFolder(recordFolder.c_str()))
    std::abort();
  const std::string outside = "the player's own file";
  folder.Write("outside.txt", outside);
  folder.Write("game\\Server.Ini",
               "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\n"
               "Update AppeVer=1\r\n");
  folder.Write("game\\Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
  folder.Write("game\\Game.exe", "new game");
  folder.Write("game\\data\\a.txt", "new a");
  folder.Write((recordFolder + "\\0.kept").c_str(), "old game");
  folder.Write((recordFolder + "\\1.kept").c_str(), "old a");
  folder.Write((recordFolder + "\\Journal.txt").c_str(), record);
  std::string top;
  if (!env.GetCurrentDir(&top)) std::abort();
  const std::string gameRoot = top + (top.back() == '\\' ? "" : "\\") + "game\\";

  HeadlessUpdateUi ui;
  {
    UpdateWorker worker(gameRoot + "Tool");
    worker.SetUi(&ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
  }
  // The update leaves the current directory where it was.
  std::string current;
  if (!env.GetCurrentDir(&current) || current != top) std::abort();
  std::string after;
  if (!folder.Read("outside.txt", &after) || after != outside) std::abort();
  const std::string outsideName = top + (top.back() == '\\' ? "" : "\\") + "outside.txt";
  for (const std::string& name : env.FileNames()) {
    if (name.compare(0, gameRoot.size(), gameRoot) != 0 && name != outsideName) std::abort();
  }
  return 0;
}
