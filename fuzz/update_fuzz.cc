// Fuzzes the whole update in a game folder of its own. The input's first byte chooses the layout:
// its value modulo 4 is the number of packages in folders of their own below the tool folder (0:
// the one package lies in the tool folder itself), and its bit 2 makes the game's "Update.Ini" ask
// for the merge in place ("MergeInPlace=1"). Then come four parts that begin with a 2-byte
// little-endian length ("ManualUpateVer.txt", "ManualUpdateFileList.txt", "Server.Ini" or empty
// for the standard one, "Patch.dat") and the package (the rest). With packages in folders these
// are the first package's, its package a part with a length too but for the last package, and
// each further package brings its version file, file list and package the same way. A package in
// a folder is named after the version its version file names. The user interface never blocks;
// the files are in memory, where the sleeps return at once.
//
// Afterwards, when an update did not succeed, every file of the game root (the tool folder aside)
// holds its old bytes and none was added or removed; when it succeeded, every file that changed
// is the root pack's entry of its name, but for "Server.Ini" (the versions) and "Patch.dat", which
// then opens as a pack. No journal is left, and nothing was written outside the game root.
// Several packages are also applied one at a time, in the order of their versions, each alone in
// the tool folder of a second game (but for one of the version installed, which a run over
// several skips and the one-package layout applies again), and each of those updates is checked
// so; the game of the run over the packages in folders must then be one of the trees that second
// game went through, and the last one when the run succeeded.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/ini_file.h"
#include "base/little_endian.h"
#include "codec/codec_ini_packer.h"
#include "fuzz_folder.h"
#include "pack/pack_file.h"
#include "pack/pack_list.h"
#include "platform/mem_env.h"
#include "update/game_versions.h"
#include "update/headless_update_ui.h"
#include "update/package_layout.h"
#include "update/text_list_reader.h"
#include "update/update_worker.h"

namespace {

using Tree = std::map<std::string, std::string>;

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

std::string TakeRest(const uint8_t*& data, size_t& size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  data += size;
  size = 0;
  return rest;
}

// Every file below `root` but those below `skip`, by its path below `root`, with its bytes.
Tree ReadTree(FuzzFolder& folder, const std::string& root, const std::string& skip) {
  Tree tree;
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

struct Package {
  std::string version;
  std::string fileList;
  std::string bytes;
  int32_t target = -1;  // as the version file names it; -1 when it names none
};

// One game root below the current directory, "<name>\" with the tool folder "Tool" below it.
class Game {
 public:
  Game(FuzzFolder& folder, const std::string& top, const std::string& name)
      : folder_(folder), local_(name + "\\") {
    root_ = top + (top.back() == '\\' ? "" : "\\") + local_;
    if (!folder.env().CreateFolder(name.c_str()) ||
        !folder.env().CreateFolder((local_ + "Tool").c_str()))
      std::abort();
  }

  void Write(const std::string& name, const std::string& bytes) {
    folder_.Write((local_ + name).c_str(), bytes);
  }
  // The package's three files in the tool folder's folder `subfolder`, or in the tool folder.
  void WritePackage(const std::string& subfolder, const Package& package, int32_t fallback) {
    std::string in = "Tool\\";
    if (!subfolder.empty()) {
      in += subfolder + "\\";
      if (!folder_.env().CreateFolder((local_ + in).c_str())) std::abort();
    }
    Write(in + PackageLayout::kVersionFile, package.version);
    Write(in + PackageLayout::kFileList, package.fileList);
    Write(in + PackageName(package, fallback), package.bytes);
  }
  // Removes every file of the tool folder (it holds no folders).
  void ClearTool() {
    const std::string tool = root_ + "Tool\\";
    for (const std::string& name : folder_.env().FileNames()) {
      if (name.compare(0, tool.size(), tool) == 0 && !folder_.env().RemoveFile(name.c_str()))
        std::abort();
    }
  }
  // Every file of the game root but those of the tool folder, by its path below the root.
  Tree Files() { return ReadTree(folder_, root_, root_ + "Tool\\"); }
  // One start of the tool in the tool folder: true when it succeeded.
  bool RunUpdate(const std::string& top) {
    HeadlessUpdateUi ui;
    UpdateWorker worker(root_ + "Tool");
    worker.SetUi(&ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
    // The update leaves the current directory where it was.
    std::string current;
    if (!folder_.env().GetCurrentDir(&current) || current != top) std::abort();
    return worker.outcome() == UpdateWorker::Outcome::kSucceeded;
  }
  // Before the update of the package `package` (in the tool folder) to `target`: the root pack as
  // the package holds it, kept where the update does not look ("rootpack.dat" beside the games).
  // True when there is one.
  bool KeepRootPack(const std::string& package, int32_t target) {
    std::string rootPack;
    char rootPackName[32];
    std::snprintf(rootPackName, sizeof rootPackName, "Root_%04d.dat", static_cast<int>(target));
    folder_.env().RemoveFile("rootpack.dat");
    if (!ReadEntry((local_ + "Tool\\" + package).c_str(), rootPackName, &rootPack)) return false;
    folder_.Write("rootpack.dat", rootPack);
    return true;
  }
  // After the update from `before`: the checks of the head comment on the game as it is now.
  void CheckUpdate(const Tree& before, bool succeeded, bool hasRootPack) {
    const Tree after = Files();
    if (env().NameExists((local_ + "MendwellRecord\\Journal.txt").c_str())) std::abort();
    if (!succeeded) {
      if (after != before) std::abort();
      return;
    }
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
        if (!fromRootPack && pack.Open((root_ + name).c_str()) != 1) std::abort();
        continue;
      }
      if (!fromRootPack) std::abort();
    }
    // The update deletes nothing in the game root. A file it replaced takes the letter case of the
    // root file's name, as the system keeps the name of the file put in its place.
    for (const auto& file : before) {
      const std::string& name = file.first;
      if (after.count(name) != 0) continue;
      const bool respelled = std::any_of(after.begin(), after.end(), [&name](const auto& kept) {
        return SameName(kept.first, name.c_str());
      });
      if (!respelled) std::abort();
    }
  }

  static std::string PackageName(const Package& package, int32_t fallback) {
    return PackageLayout::PackageName(package.target > 0 ? package.target : fallback);
  }
  const std::string& root() const { return root_; }

 private:
  MemEnv& env() { return folder_.env(); }

  FuzzFolder& folder_;
  std::string local_;  // relative to the current directory
  std::string root_;   // full path, with a separator at the end
};

// The installed version "Server.Ini" names, as the tool reads it; -1 when it names none.
int32_t InstalledOf(FuzzFolder& folder, const std::string& serverIni) {
  folder.Write("server.ini", serverIni);
  GameVersions versions;
  {
    IniFile server;
    if (!server.LoadDiskFile("server.ini") || !versions.Read(server)) versions.version = -1;
  }
  folder.env().RemoveFile("server.ini");
  return versions.version;
}

// The version a version file names, as the tool reads it; -1 when it names none.
int32_t TargetOf(FuzzFolder& folder, const std::string& version) {
  folder.Write("version.txt", version);
  int32_t target = -1;
  {
    TextListReader reader;
    if (!reader.Open("version.txt") || !reader.ReadInt(&target)) target = -1;
  }
  folder.env().RemoveFile("version.txt");
  return target;
}

}  // namespace

// The update reads compressed ini files as the programs do.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCodecIniPacker();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int inFolders = data[0] % 4;
  const bool inPlace = (data[0] & 4) != 0;
  ++data;
  --size;
  std::vector<Package> packages(1);
  packages[0].version = TakePart(data, size);
  packages[0].fileList = TakePart(data, size);
  std::string serverIni = TakePart(data, size);
  const std::string patch = TakePart(data, size);
  if (inFolders < 2) {
    packages[0].bytes = TakeRest(data, size);
  } else {
    packages[0].bytes = TakePart(data, size);
    for (int i = 1; i < inFolders; ++i) {
      Package package;
      package.version = TakePart(data, size);
      package.fileList = TakePart(data, size);
      package.bytes = i + 1 < inFolders ? TakePart(data, size) : TakeRest(data, size);
      packages.push_back(package);
    }
  }
  if (serverIni.empty()) {
    serverIni =
        "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\n"
        "Update AppeVer=1\r\n";
  }

  // A fresh in-memory game root with the tool folder below it; its sleeps return at once.
  FuzzFolder folder;
  std::string top;
  if (!folder.env().GetCurrentDir(&top)) std::abort();
  const auto WriteGame = [&](Game& game) {
    game.Write("Server.Ini", serverIni);
    game.Write("Update.Ini", inPlace ? "[Config]\r\nUpdateApp=Updater.exe\r\nMergeInPlace=1\r\n"
                                     : "[Config]\r\nUpdateApp=Updater.exe\r\n");
    game.Write("Patch.dat", patch);
  };
  Game game(folder, top, "game");
  WriteGame(game);
  const Tree before = game.Files();

  if (inFolders == 0) {
    // The one-package layout, its package named for 125 whatever its version file says.
    const Package& package = packages[0];
    game.WritePackage("", package, 125);
    const bool hasRootPack = game.KeepRootPack(Game::PackageName(package, 125), 125);
    const bool succeeded = game.RunUpdate(top);
    game.CheckUpdate(before, succeeded, hasRootPack);
  } else {
    const char* folders[] = {"b", "c", "a"};
    for (size_t i = 0; i < packages.size(); ++i) {
      packages[i].target = TargetOf(folder, packages[i].version);
      game.WritePackage(folders[i], packages[i], 125 + static_cast<int32_t>(i));
    }
    const bool succeeded = game.RunUpdate(top);
    const Tree after = game.Files();
    if (folder.env().NameExists("game\\MendwellRecord\\Journal.txt")) std::abort();

    // The same packages one at a time, in the order of their versions, in a second game.
    std::vector<size_t> order(packages.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&packages](size_t a, size_t b) {
      return packages[a].target < packages[b].target;
    });
    Game one(folder, top, "one");
    WriteGame(one);
    std::vector<Tree> trees = {one.Files()};
    const int32_t installed = InstalledOf(folder, serverIni);
    for (size_t i : order) {
      if (packages[i].target == installed) continue;
      const int32_t fallback = 125 + static_cast<int32_t>(i);
      one.ClearTool();
      one.WritePackage("", packages[i], fallback);
      const bool hasRootPack =
          one.KeepRootPack(Game::PackageName(packages[i], fallback),
                           packages[i].target > 0 ? packages[i].target : fallback);
      const Tree from = trees.back();
      const bool applied = one.RunUpdate(top);
      one.CheckUpdate(from, applied, hasRootPack);
      trees.push_back(one.Files());
    }
    if (std::find(trees.begin(), trees.end(), after) == trees.end()) std::abort();
    if (succeeded && after != trees.back()) std::abort();
  }
  // Nothing outside the game roots but the test's own copy of a root pack.
  const std::string here = top + (top.back() == '\\' ? "" : "\\");
  const std::string one = here + "one\\";
  for (const std::string& name : folder.env().FileNames()) {
    const bool inGame = name.compare(0, game.root().size(), game.root()) == 0 ||
                        (inFolders > 0 && name.compare(0, one.size(), one) == 0);
    if (!inGame && !SameName(name, (here + "rootpack.dat").c_str())) std::abort();
  }
  return 0;
}
