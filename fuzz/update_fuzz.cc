// Fuzzes the whole update in a game folder of its own. The input is five parts: four that begin
// with a 2-byte little-endian length ("ManualUpateVer.txt", "ManualUpdateFileList.txt",
// "Server.Ini" or empty for the standard one, "Patch.dat"), and the package (the rest). The user
// interface never blocks; the files are in memory, where the sleeps return at once.
//
// Afterwards, when the update did not succeed, every file of the game root (the tool folder
// aside) holds its old bytes and none was added or removed; when it succeeded, every file that
// changed is the root pack's entry of its name, but for "Server.Ini" (the versions) and
// "Patch.dat", which then opens as a pack. No journal is left, and nothing was written outside the
// game root.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <map>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/little_endian.h"
#include "codec/codec_ini_packer.h"
#include "fuzz_folder.h"
#include "pack/pack_file.h"
#include "pack/pack_list.h"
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

// Every file below `root` but those below `skip`, by its path below `root`, with its bytes.
std::map<std::string, std::string> Tree(FuzzFolder& folder, const std::string& root,
                                        const std::string& skip) {
  std::map<std::string, std::string> tree;
  for (const std::string& name : folder.env().FileNames()) {
    if (name.compare(0, root.size(), root) != 0 || name.compare(0, skip.size(), skip) == 0)
      continue;
    std::string bytes;
    if (!folder.Read(name.c_str(), &bytes)) std::abort();
    tree[name.substr(root.size())] = bytes;
  }
  return tree;
}

// The entry of a pack file by the name DataFile looks up; false when it is not there whole.
bool ReadEntry(const char* pack, const std::string& name, std::string* out) {
  PackList packs;
  if (!packs.OpenPack(pack, 0)) return false;
  const int32_t source = CurrentFileSource();
  SelectFileSource(kPackOnly);
  DataFile file;
  bool read = false;
  if (file.Open(name.c_str()) && file.Size() >= 0) {
    out->assign(static_cast<size_t>(file.Size()), '\0');
    read = out->empty() || file.Read(out->data(), file.Size()) == file.Size();
  }
  SelectFileSource(source);
  return read;
}

bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::char_traits<char>::length(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// The update reads compressed ini files as the programs do.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCodecIniPacker();
  return 0;
}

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
  if (!env.GetCurrentDir(&top)) std::abort();
  const std::string gameRoot = top + (top.back() == '\\' ? "" : "\\") + "game\\";
  const std::string toolFolder = gameRoot + "Tool\\";
  // The root pack as the package holds it, kept where the update does not look.
  std::string rootPack;
  const bool hasRootPack =
      ReadEntry("game\\Tool\\ManualUpdate_0124_to_0125.mup", "Root_0125.dat", &rootPack);
  if (hasRootPack) folder.Write("rootpack.dat", rootPack);
  const std::map<std::string, std::string> before = Tree(folder, gameRoot, toolFolder);

  HeadlessUpdateUi ui;
  bool succeeded = false;
  {
    UpdateWorker worker(gameRoot + "Tool");
    worker.SetUi(&ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
    succeeded = worker.outcome() == UpdateWorker::Outcome::kSucceeded;
  }
  // The update leaves the current directory where it was.
  std::string current;
  if (!env.GetCurrentDir(&current) || current != top) std::abort();
  const std::map<std::string, std::string> after = Tree(folder, gameRoot, toolFolder);
  if (!succeeded) {
    if (after != before) std::abort();
  } else {
    // A file added or changed is the update's: the root pack's entry, the versions or the pack.
    for (const auto& [name, bytes] : after) {
      const auto old = before.find(name);
      if (old != before.end() && old->second == bytes) continue;
      if (SameName(name, "Server.Ini")) continue;
      std::string entry;
      const bool fromRootPack =
          hasRootPack && ReadEntry("rootpack.dat", name, &entry) && entry == bytes;
      if (SameName(name, "Patch.dat")) {
        PackFile pack;
        if (!fromRootPack && pack.Open((gameRoot + name).c_str()) != 1) std::abort();
        continue;
      }
      if (!fromRootPack) std::abort();
    }
    // The update deletes nothing in the game root.
    for (const auto& [name, bytes] : before) {
      if (after.count(name) == 0) std::abort();
    }
  }
  if (env.NameExists("game\\MendwellRecord\\Journal.txt")) std::abort();
  // Nothing outside the game root but the test's own copy of the root pack.
  const std::string kept = top + (top.back() == '\\' ? "" : "\\") + "rootpack.dat";
  for (const std::string& name : env.FileNames()) {
    if (name.compare(0, gameRoot.size(), gameRoot) != 0 && !SameName(name, kept.c_str()))
      std::abort();
  }
  return 0;
}
