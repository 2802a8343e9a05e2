// Fuzzes the whole update in a game folder of its own. The input is five parts: four that begin
// with a 2-byte little-endian length ("ManualUpateVer.txt", "ManualUpdateFileList.txt",
// "Server.Ini" or empty for the standard one, "Patch.dat"), and the package (the rest). The user
// interface never blocks; the files are in memory, where the sleeps return at once. Afterwards
// "Patch.dat" must be its old bytes unless the update succeeded, and nothing may have been written
// outside the game root.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/little_endian.h"
#include "fuzz_folder.h"
#include "pack/pack_file.h"
#include "platform/mem_env.h"
#include "update/headless_update_ui.h"
#include "update/update_worker.h"

namespace {

// Takes a part with a 2-byte length (cut to what is there).
std::string TakePart(const uint8_t*& data, size_t& size) {
  if (size < 2) {
    size = 0;
    return {};
  }
  const size_t length = std::min<size_t>(LoadLE16(data), size - 2);
  std::string part(reinterpret_cast<const char*>(data + 2), length);
  data += 2 + length;
  size -= 2 + length;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string version = TakePart(data, size);
  const std::string fileList = TakePart(data, size);
  std::string serverIni = TakePart(data, size);
  const std::string patch = TakePart(data, size);
  const std::string package(reinterpret_cast<const char*>(data), size);
  if (serverIni.empty()) {
    serverIni =
        "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\n"
        "Update AppeVer=1\r\n";
  }

  // A fresh in-memory game root with the tool folder below it; its sleeps return at once.
  FuzzFolder folder;
  MemEnv& env = folder.env();
  if (!env.CreateFolder("game") || !env.CreateFolder("game\\Tool")) std::abort();
  folder.Write("game\\Server.Ini", serverIni);
  folder.Write("game\\Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
  folder.Write("game\\Patch.dat", patch);
  folder.Write("game\\Tool\\ManualUpateVer.txt", version);
  folder.Write("game\\Tool\\ManualUpdateFileList.txt", fileList);
  folder.Write("game\\Tool\\ManualUpdate_0124_to_0125.mup", package);
  std::string top;
  if (!env.GetCurrentDir(&top) || !env.SetCurrentDir("game\\Tool")) std::abort();

  HeadlessUpdateUi ui;
  bool succeeded = false;
  {
    UpdateWorker worker;
    worker.SetUi(&ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
    succeeded = worker.outcome() == UpdateWorker::Outcome::kSucceeded;
  }
  if (!env.SetCurrentDir(top.c_str())) std::abort();
  // "Patch.dat" is its old bytes unless the update succeeded, and then a pack.
  std::string after;
  if (!folder.Read("game\\Patch.dat", &after)) std::abort();
  if (after != patch) {
    PackFile pack;
    if (!succeeded || pack.Open("game\\Patch.dat") != 1) std::abort();
  }
  // Nothing outside the game root.
  const std::string gameRoot = top + (top.back() == '\\' ? "" : "\\") + "game\\";
  for (const std::string& name : env.FileNames()) {
    if (name.compare(0, gameRoot.size(), gameRoot) != 0) std::abort();
  }
  return 0;
}
