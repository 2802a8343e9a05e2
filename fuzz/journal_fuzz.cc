// Fuzzes the start that finds an update's journal: the input is the journal file, read by a run
// of the whole worker in a game folder that holds kept files for the first steps. Whatever the
// journal says, nothing outside the game root may be removed, replaced or created.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/codec_ini_packer.h"
#include "fuzz_folder.h"
#include "platform/mem_env.h"
#include "update/headless_update_ui.h"
#include "update/update_worker.h"

// The update reads compressed ini files as the programs do.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCodecIniPacker();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder folder;
  MemEnv& env = folder.env();
  if (!env.CreateFolder("game") || !env.CreateFolder("game\\data") ||
      !env.CreateFolder("game\\Tool") || !env.CreateFolder("game\\Tool\\UpdateBackup"))
    std::abort();
  const std::string outside = "the player's own file";
  folder.Write("outside.txt", outside);
  folder.Write("game\\Server.Ini",
               "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\n"
               "Update AppeVer=1\r\n");
  folder.Write("game\\Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
  folder.Write("game\\Game.exe", "new game");
  folder.Write("game\\data\\a.txt", "new a");
  folder.Write("game\\Tool\\UpdateBackup\\0.kept", "old game");
  folder.Write("game\\Tool\\UpdateBackup\\1.kept", "old a");
  folder.Write("game\\Tool\\UpdateBackup\\Journal.txt", data, size);
  std::string top;
  if (!env.GetCurrentDir(&top) || !env.SetCurrentDir("game\\Tool")) std::abort();

  HeadlessUpdateUi ui;
  {
    UpdateWorker worker;
    worker.SetUi(&ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
  }
  if (!env.SetCurrentDir(top.c_str())) std::abort();
  std::string after;
  if (!folder.Read("outside.txt", &after) || after != outside) std::abort();
  const std::string gameRoot = top + (top.back() == '\\' ? "" : "\\") + "game\\";
  const std::string outsideName = top + (top.back() == '\\' ? "" : "\\") + "outside.txt";
  for (const std::string& name : env.FileNames()) {
    if (name.compare(0, gameRoot.size(), gameRoot) != 0 && name != outsideName) std::abort();
  }
  return 0;
}
