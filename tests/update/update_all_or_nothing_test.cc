// The update is all or nothing: whatever file operation fails, and even when the disk dies for
// good halfway, the game root ends as the old tree or the new one, byte for byte - at once, or
// after the next start has undone or completed what the journal records. With several packages
// in folders of their own, each is its own update: the game ends as one of the version trees the
// packages lead through, and a later start with the packages still there reaches the newest.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "platform/env_wrapper.h"
#include "platform/mem_env.h"
#include "support/platform/fault_env.h"
#include "update/update_fixture.h"
#include "update/update_journal.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

Tree Snapshot(GameFolder& game) { return game.Snapshot(); }

// One layout of game and package the sweeps run over.
struct Layout {
  const char* label;
  std::function<void(GameFolder&)> write;
  // A game file a running program holds open for the whole update, or null.
  const char* held = nullptr;
  // The update cannot succeed: the old tree is the only outcome.
  bool failsBeforeAnyChange = false;
  // A chain: `write` lays this many packages, targets 125 and up, each in a folder of its own,
  // over the old files of WriteOldFiles; the package of each target is chainPackage's.
  int chainLength = 0;
  std::function<Members(int target)> chainPackage = nullptr;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.label; }

Members RootFiles() {
  return RootMembers(125, {"Game.exe", "New.dll", "data\\a.txt", "Run.dad"},
                     {{"Game.exe", std::string(90000, 'g')},
                      {"New.dll", "new dll"},
                      {"data\\a.txt", "new a"},
                      {"Run.dad", "run"}});
}

Members DataPack() {
  return PatchMembers(
      125, {{"data\\old.txt", std::string(70000, 'r')}, {"data\\new.txt", "added entry"}});
}

void AskForTheMergeInPlace(GameFolder& game) {
  game.Write("Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\nMergeInPlace=1\r\n");
}

void WriteOldFiles(GameFolder& game) {
  game.Write("Game.exe", std::string(50000, 'o'));
  game.Write("data/a.txt", "old a");
}

// Two packages in a row, small ones (the sweep runs the whole chain once per operation, a longer
// one costs the square): the first brings root files and a data pack, the second replaces a root
// file the first replaced and an entry it added.
Members ChainPackage(int target) {
  if (target == 125) {
    return Join(RootMembers(125, {"Game.exe", "New.dll"},
                            {{"Game.exe", "game of 125"}, {"New.dll", "new dll"}}),
                PatchMembers(125, {{"data\\old.txt", "entry of 125"}, {"data\\new.txt", "added"}}));
  }
  return Join(RootMembers(126, {"Game.exe", "data\\a.txt"},
                          {{"Game.exe", "game of 126"}, {"data\\a.txt", "a of 126"}}),
              PatchMembers(126, {{"data\\new.txt", "entry of 126"}}));
}

// The folders' names do not sort as their versions do.
void WriteChain(GameFolder& game, int length) {
  WriteOldFiles(game);
  const char* folders[] = {"Update B", "Update A"};
  for (int i = 0; i < length; ++i) game.WritePackageIn(folders[i], 125 + i, ChainPackage(125 + i));
}

const Layout kLayouts[] = {
    {"NoRootFiles",
     [](GameFolder& g) {
       WriteOldFiles(g);
       g.WritePackage(125, {}, {""});
     }},
    {"RootFilesOnly",
     [](GameFolder& g) {
       WriteOldFiles(g);
       g.WritePackage(125, RootFiles());
     }},
    {"DataPackOnly",
     [](GameFolder& g) {
       WriteOldFiles(g);
       g.WritePackage(125, DataPack());
     }},
    {"Both",
     [](GameFolder& g) {
       WriteOldFiles(g);
       g.WritePackage(125, Join(RootFiles(), DataPack()));
     }},
    {"PatchDatAsRootFile",
     [](GameFolder& g) {
       WriteOldFiles(g);
       g.WritePackage(125,
                      Join(RootMembers(125, {"Game.exe", "Patch.dat"},
                                       {{"Game.exe", "new game"},
                                        {"Patch.dat", NamedPack({{"data\\shipped.txt", "s"}})}}),
                           DataPack()));
     }},
    {"DamagedPatchDat",
     [](GameFolder& g) {
       WriteOldFiles(g);
       // Its last third is gone, and with it entries the merge would keep.
       Members entries = {{"data\\old.txt", "old entry"}};
       for (int i = 0; i < 6; ++i)
         entries.push_back({"data\\kept" + std::to_string(i) + ".txt", std::string(3000, 'k')});
       std::string pack = NamedPack(entries);
       g.Write("Patch.dat", pack.substr(0, pack.size() * 2 / 3));
       g.WritePackage(125, Join(RootFiles(), DataPack()));
     },
     nullptr, true},
    {"ServerIniHeldOpen",
     [](GameFolder& g) {
       WriteOldFiles(g);
       g.WritePackage(125, Join(RootFiles(), DataPack()));
     },
     "Server.Ini", true},
    {"ChainOfTwo", [](GameFolder& g) { WriteChain(g, 2); }, nullptr, false, 2, &ChainPackage},
    // The game asks for the merge in place: new stored forms appended to "Patch.dat", its header
    // and index rewritten where they stand, the overwritten bytes kept in the journal first.
    {"DataPackInPlace",
     [](GameFolder& g) {
       WriteOldFiles(g);
       AskForTheMergeInPlace(g);
       g.WritePackage(125, DataPack());
     }},
    {"BothInPlace",
     [](GameFolder& g) {
       WriteOldFiles(g);
       AskForTheMergeInPlace(g);
       g.WritePackage(125, Join(RootFiles(), DataPack()));
     }},
};

// One start of the tool in the game's tool folder; the worker's outcome.
UpdateWorker::Outcome StartTool(const std::string& toolFolder, RecordingUpdateUi* ui) {
  UpdateWorker worker(toolFolder);
  worker.SetUi(ui);
  worker.SetFolderCleanup(&RecordCleanup);
  worker.Run();
  return worker.outcome();
}

// The game on the disk before the update (tool folder included) and after it, from an update
// that nothing disturbs (an update that fails by itself leaves the old tree).
struct Trees {
  Tree before;
  Tree after;
  // Every file and folder of the tool folder with the packages, before (see ToolTree).
  Tree tool;
  // The trees the game may be found in: before and after; for a chain, before and after each
  // package, as the packages leave it one by one in the one-package layout.
  std::vector<Tree> versions;
  // More trees that are the newest version too: where the game asks for the merge in place, the
  // full rewrite's (a fault on the way to the choice, an unreadable "Update.Ini" say, leaves the
  // update to the full rewrite, with the same entries in other bytes).
  std::vector<Tree> alsoNew;
};

// The packages of a chain applied one at a time, each alone in the tool folder, from the old
// files: the tree before and after each.
std::vector<Tree> VersionTrees(const Layout& layout) {
  SleepRecordingEnv env;
  ScopedEnv scoped(&env);
  GameFolder game;
  WriteOldFiles(game);
  std::vector<Tree> versions = {Snapshot(game)};
  for (int target = 125; target < 125 + layout.chainLength; ++target) {
    game.WritePackage(target, layout.chainPackage(target));
    RecordingUpdateUi ui;
    EXPECT_EQ(StartTool(game.ToolPath(), &ui), UpdateWorker::Outcome::kSucceeded) << target;
    versions.push_back(Snapshot(game));
  }
  return versions;
}

const Trees& ReferenceTrees(const Layout& layout) {
  static std::map<std::string, Trees> cache;
  auto found = cache.find(layout.label);
  if (found != cache.end()) return found->second;
  SleepRecordingEnv env;
  ScopedEnv scoped(&env);
  GameFolder game;
  layout.write(game);
  Trees t{Snapshot(game), {}, game.ToolTree(), {}, {}};
  if (layout.held != nullptr) {
    const std::string held = layout.held;
    env.holdOpen = [held](const char* path) { return NamesFile(path, held); };
  }
  RecordingUpdateUi ui;
  StartTool(game.ToolPath(), &ui);
  env.holdOpen = nullptr;
  t.after = Snapshot(game);
  t.versions = layout.chainLength > 0 ? VersionTrees(layout) : std::vector<Tree>{t.before, t.after};
  if (t.before["Update.Ini"].find("MergeInPlace=1") != std::string::npos) {
    GameFolder full;
    layout.write(full);
    full.Write("Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
    RecordingUpdateUi fullUi;
    StartTool(full.ToolPath(), &fullUi);
    Tree fullTree = Snapshot(full);
    fullTree["Update.Ini"] = t.before["Update.Ini"];
    EXPECT_NE(fullTree["Patch.dat"], t.after["Patch.dat"]);
    t.alsoNew.push_back(std::move(fullTree));
  }
  return cache.emplace(layout.label, std::move(t)).first->second;
}

// A file that a running program holds open: it can be neither replaced nor deleted.
class HoldingEnv final : public EnvWrapper {
 public:
  HoldingEnv(Env* base, const char* held) : EnvWrapper(base), held_(held != nullptr ? held : "") {}
  bool RenameReplace(const char* from, const char* to) override {
    return !Held(from) && !Held(to) && EnvWrapper::RenameReplace(from, to);
  }
  bool RemoveFile(const char* path) override { return !Held(path) && EnvWrapper::RemoveFile(path); }

 private:
  bool Held(const char* path) const { return !held_.empty() && NamesFile(path, held_); }
  std::string held_;
};

constexpr char kMemRoot[] = "C:\\Game";
constexpr char kMemTool[] = "C:\\Game\\Tool";
// A second tool folder of the same game, where the player copied the package again.
constexpr char kMemOtherTool[] = "C:\\Game\\Tool2";
constexpr char kJournal[] = "C:\\Game\\MendwellRecord\\Journal.txt";

void PutFile(MemEnv& env, const std::string& folder, std::string name, const std::string& bytes) {
  for (char& c : name) c = c == '/' ? '\\' : c;
  for (size_t slash = name.find('\\'); slash != std::string::npos;
       slash = name.find('\\', slash + 1))
    env.CreateFolder((folder + "\\" + name.substr(0, slash)).c_str());
  std::unique_ptr<PlatformFile> file = env.Create((folder + "\\" + name).c_str());
  ASSERT_NE(file, nullptr) << name;
  ASSERT_EQ(file->Write(bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
}

// The tool folder of the reference trees, with its packages, into `folder` (over what is there).
void PutTool(MemEnv& env, const std::string& folder, const Trees& trees) {
  for (const auto& [name, bytes] : trees.tool) {
    if (bytes == "<folder>") {
      std::string path = folder + "\\" + name;
      for (char& c : path) c = c == '/' ? '\\' : c;
      env.CreateFolder(path.c_str());
    } else {
      PutFile(env, folder, name, bytes);
    }
  }
}

// The game of the reference trees, before the update, in memory: the same update runs there
// without waiting for the disk at every flush.
void PutGame(MemEnv& env, const Trees& trees) {
  env.CreateFolder(kMemRoot);
  env.CreateFolder(kMemTool);
  env.CreateFolder(kMemOtherTool);
  for (const auto& [name, bytes] : trees.before) PutFile(env, kMemRoot, name, bytes);
  PutTool(env, kMemTool, trees);
  PutTool(env, kMemOtherTool, trees);
}

Tree MemSnapshot(MemEnv& env) {
  Tree tree;
  const std::string root = std::string(kMemRoot) + "\\";
  const std::string tool = std::string(kMemTool) + "\\";
  const std::string otherTool = std::string(kMemOtherTool) + "\\";
  for (const std::string& path : env.FileNames()) {
    if (path.rfind(root, 0) != 0 || path.rfind(tool, 0) == 0 || path.rfind(otherTool, 0) == 0)
      continue;
    std::string name = path.substr(root.size());
    for (char& c : name) c = c == '\\' ? '/' : c;
    std::unique_ptr<PlatformFile> file = env.OpenRead(path.c_str());
    std::string bytes(static_cast<size_t>(file->Size()), '\0');
    file->Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    tree[name] = bytes;
  }
  return tree;
}

// "old" and "new" for the first and the last version tree, "at N" for one between (the game at
// version N), otherwise what each file matches.
std::string Describe(const Tree& tree, const Trees& reference) {
  const std::vector<Tree>& versions = reference.versions;
  const auto Name = [&versions](size_t i) {
    return i == 0                     ? std::string("old")
           : i + 1 == versions.size() ? std::string("new")
                                      : "at " + std::to_string(GameFolder::kInstalled + i);
  };
  for (size_t i = 0; i < versions.size(); ++i) {
    if (tree == versions[i]) return Name(i);
  }
  for (const Tree& other : reference.alsoNew) {
    if (tree == other) return "new";
  }
  std::string text = "a mix:";
  for (const auto& [name, bytes] : tree) {
    std::string state = "?";
    for (size_t i = 0; i < versions.size() && state == "?"; ++i) {
      if (versions[i].count(name) != 0 && versions[i].at(name) == bytes) state = Name(i);
    }
    for (const Tree& other : reference.alsoNew) {
      if (state == "?" && other.count(name) != 0 && other.at(name) == bytes) state = "new";
    }
    text += " " + name + "=" + state;
  }
  return text;
}

bool IsVersionTree(const std::string& described) { return described.rfind("a mix:", 0) != 0; }

// Removes every version file below the folder: a start there finds no package.
void RemoveVersionFiles(MemEnv& env, const std::string& folder) {
  const std::string prefix = folder + "\\";
  const std::string suffix = "\\ManualUpateVer.txt";
  for (const std::string& path : env.FileNames()) {
    if (path.rfind(prefix, 0) == 0 && path.size() > suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
      env.RemoveFile(path.c_str());
  }
}

struct FaultMode {
  const char* label;
  bool links;
  bool dies;  // every operation from the failing one on fails
  // Then the power goes: what was not yet durable is lost, as the platform allows.
  bool powerCut = false;
};

void PrintTo(const FaultMode& mode, std::ostream* out) { *out << mode.label; }

// Where the next start after the faulty one comes from. From the other tool folder, the tool is
// started a third time in the first one, its package gone: whatever the second start did, the
// third finds nothing of the first to replay over it.
struct Restart {
  const char* label;
  const char* folder;
  bool withPackage;  // the package is still there: the second start applies it
};

void PrintTo(const Restart& restart, std::ostream* out) { *out << restart.label; }

const Restart kRestarts[] = {{"", kMemTool, false},
                             {"ThenOtherFolder", kMemOtherTool, false},
                             {"ThenOtherFolderApplies", kMemOtherTool, true}};

const FaultMode kModes[] = {{"OneFault", true, false},
                            {"OneFaultWithoutLinks", false, false},
                            {"DiskDies", true, true},
                            {"PowerCut", true, true, true},
                            {"PowerCutWithoutLinks", false, true, true}};

class UpdateFaultTest : public ::testing::TestWithParam<std::tuple<Layout, FaultMode, Restart>> {};

TEST_P(UpdateFaultTest, EveryFailingOperationLeavesTheOldOrTheNewTree) {
  const Layout& layout = std::get<0>(GetParam());
  const FaultMode& mode = std::get<1>(GetParam());
  const Restart& restart = std::get<2>(GetParam());
  const Trees& reference = ReferenceTrees(layout);
  int cleanOperations = 0;
  for (int n = 1; n < 100000; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    MemEnv disk;
    disk.SetHardLinks(mode.links);
    PutGame(disk, reference);
    if (mode.powerCut) disk.EnablePowerLossModel();
    HoldingEnv holding(&disk, layout.held);
    FaultEnv faults(&holding);
    ScopedEnv scoped(&faults);
    faults.failOperationAt = n;
    faults.failFromThere = mode.dies;
    RecordingUpdateUi ui;
    const UpdateWorker::Outcome outcome = StartTool(kMemTool, &ui);
    const int operations = faults.operations;
    faults.failOperationAt = 0;
    // The run nothing disturbed took the way the reference took (in place where asked).
    if (n > operations) {
      EXPECT_EQ(MemSnapshot(disk), reference.after);
    }
    if (mode.powerCut) disk.CutPower();
    // A fault that hits the roll-back or the journal's removal leaves the journal for the next
    // start to finish; otherwise the tree is whole at once.
    const bool journalLeft = disk.NameExists(kJournal);
    if (!mode.dies && !journalLeft) {
      // One passing fault: a failed update has put everything back (in a chain, the failed
      // package alone), a successful one is whole.
      const std::string first = Describe(MemSnapshot(disk), reference);
      if (outcome == UpdateWorker::Outcome::kSucceeded) {
        EXPECT_EQ(first, "new");
      } else {
        EXPECT_TRUE(IsVersionTree(first) && first != "new") << first;
      }
    }
    // The next start, on a healthy disk, finds nothing half done. Without its version file it
    // does nothing but the recovery: a package applied again would hide a recovery gone wrong.
    const std::string folder = restart.folder;
    RemoveVersionFiles(disk, kMemTool);
    if (!restart.withPackage) RemoveVersionFiles(disk, folder);
    RecordingUpdateUi again;
    StartTool(restart.folder, &again);
    const std::string second = Describe(MemSnapshot(disk), reference);
    EXPECT_TRUE(IsVersionTree(second)) << second;
    if ((!mode.dies && outcome == UpdateWorker::Outcome::kSucceeded) ||
        (restart.withPackage && !layout.failsBeforeAnyChange)) {
      EXPECT_EQ(second, "new");
    }
    EXPECT_FALSE(faults.NameExists(kJournal));
    if (folder != kMemTool) {
      RecordingUpdateUi third;
      StartTool(kMemTool, &third);
      EXPECT_EQ(Describe(MemSnapshot(disk), reference), second);
    }
    // A chain's packages copied in again: a start skips those the game has reached, applies the
    // rest and ends at the newest tree.
    if (layout.chainLength > 0) {
      PutTool(disk, kMemTool, reference);
      RecordingUpdateUi last;
      EXPECT_EQ(StartTool(kMemTool, &last), UpdateWorker::Outcome::kSucceeded);
      EXPECT_EQ(Describe(MemSnapshot(disk), reference), "new");
    }
    if (::testing::Test::HasFailure()) break;
    // Past the last operation of an undisturbed run nothing fails any more.
    if (n > operations) {
      cleanOperations = operations;
      break;
    }
  }
  // Every operation of a whole update was made to fail once.
  EXPECT_GT(cleanOperations, 20);
  // The layouts that fail by themselves do so before the first change.
  if (layout.failsBeforeAnyChange) {
    EXPECT_EQ(reference.after, reference.before);
  } else {
    EXPECT_NE(reference.after, reference.before);
  }
  // A chain undisturbed ends where its packages one by one lead, through trees all different.
  if (layout.chainLength > 0) {
    EXPECT_EQ(reference.after, reference.versions.back());
    for (size_t i = 1; i < reference.versions.size(); ++i)
      EXPECT_NE(reference.versions[i], reference.versions[i - 1]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, UpdateFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(kModes),
                                            ::testing::ValuesIn(kRestarts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).label) +
                                  std::get<1>(info.param).label + std::get<2>(info.param).label;
                         });

}  // namespace
