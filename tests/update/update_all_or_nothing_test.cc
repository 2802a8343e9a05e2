// The update is all or nothing: whatever file operation fails, and even when the disk dies for
// good halfway, the game root ends as the old tree or the new one, byte for byte - at once, or
// after the next start has undone or completed what the journal records.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/mem_env.h"
#include "support/platform/fault_env.h"
#include "update/update_fixture.h"
#include "update/update_journal.h"

namespace {

namespace fs = std::filesystem;
using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

Tree Snapshot(GameFolder& game) { return game.Snapshot(); }

// A package that replaces a root file, adds two, and replaces and adds pack entries.
void WriteTestPackage(GameFolder& game) {
  game.Write("Game.exe", std::string(50000, 'o'));
  game.Write("data/a.txt", "old a");
  game.WritePackage(125, Join(RootMembers(125, {"Game.exe", "New.dll", "data\\a.txt", "Run.dad"},
                                          {{"Game.exe", std::string(90000, 'g')},
                                           {"New.dll", "new dll"},
                                           {"data\\a.txt", "new a"},
                                           {"Run.dad", "run"}}),
                              PatchMembers(125, {{"data\\old.txt", std::string(70000, 'r')},
                                                 {"data\\new.txt", "added entry"}})));
}

// One start of the tool in the game's tool folder; the worker's outcome.
UpdateWorker::Outcome StartTool(const std::string& toolFolder, RecordingUpdateUi* ui) {
  CurrentEnv()->SetCurrentDir(toolFolder.c_str());
  UpdateWorker worker;
  worker.SetUi(ui);
  worker.SetFolderCleanup(&RecordCleanup);
  worker.Run();
  return worker.outcome();
}

// The game on the disk before the update (tool folder included) and after it, from an update
// that nothing disturbs.
struct Trees {
  Tree before;
  Tree after;
  Tree tool;  // the tool folder with the package, before
};

const Trees& ReferenceTrees() {
  static const Trees trees = [] {
    SleepRecordingEnv env;
    ScopedEnv scoped(&env);
    GameFolder game;
    WriteTestPackage(game);
    Trees t{Snapshot(game), {}, {}};
    for (const auto& item : fs::directory_iterator(game.ToolPath())) {
      const std::string name = item.path().filename().string();
      t.tool[name] = game.ReadTool(name);
    }
    RecordingUpdateUi ui;
    EXPECT_EQ(StartTool(game.ToolPath(), &ui), UpdateWorker::Outcome::kSucceeded);
    t.after = Snapshot(game);
    return t;
  }();
  return trees;
}

constexpr char kMemRoot[] = "C:\\Game";
constexpr char kMemTool[] = "C:\\Game\\Tool";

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

// The game of the reference trees, before the update, in memory: the same update runs there
// without waiting for the disk at every flush.
void PutGame(MemEnv& env, const Trees& trees) {
  env.CreateFolder(kMemRoot);
  env.CreateFolder(kMemTool);
  for (const auto& [name, bytes] : trees.before) PutFile(env, kMemRoot, name, bytes);
  for (const auto& [name, bytes] : trees.tool) PutFile(env, kMemTool, name, bytes);
}

Tree MemSnapshot(MemEnv& env) {
  Tree tree;
  const std::string root = std::string(kMemRoot) + "\\";
  const std::string tool = std::string(kMemTool) + "\\";
  for (const std::string& path : env.FileNames()) {
    if (path.rfind(root, 0) != 0 || path.rfind(tool, 0) == 0) continue;
    std::string name = path.substr(root.size());
    for (char& c : name) c = c == '\\' ? '/' : c;
    std::unique_ptr<PlatformFile> file = env.OpenRead(path.c_str());
    std::string bytes(static_cast<size_t>(file->Size()), '\0');
    file->Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    tree[name] = bytes;
  }
  return tree;
}

std::string Describe(const Tree& tree, const Trees& reference) {
  if (tree == reference.before) return "old";
  if (tree == reference.after) return "new";
  std::string text = "a mix:";
  for (const auto& [name, bytes] : tree) {
    const char* state = reference.before.count(name) && reference.before.at(name) == bytes ? "old"
                        : reference.after.count(name) && reference.after.at(name) == bytes ? "new"
                                                                                           : "?";
    text += " " + name + "=" + state;
  }
  return text;
}

struct FaultMode {
  const char* label;
  bool links;
  bool dies;  // every operation from the failing one on fails
};

void PrintTo(const FaultMode& mode, std::ostream* out) { *out << mode.label; }

class UpdateFaultTest : public ::testing::TestWithParam<FaultMode> {};

TEST_P(UpdateFaultTest, EveryFailingOperationLeavesTheOldOrTheNewTree) {
  const FaultMode& mode = GetParam();
  const Trees& reference = ReferenceTrees();
  ASSERT_NE(reference.before, reference.after);
  int cleanOperations = 0;
  for (int n = 1; n < 100000; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    MemEnv disk;
    disk.SetHardLinks(mode.links);
    PutGame(disk, reference);
    FaultEnv faults(&disk);
    ScopedEnv scoped(&faults);
    faults.failOperationAt = n;
    faults.failFromThere = mode.dies;
    RecordingUpdateUi ui;
    const UpdateWorker::Outcome outcome = StartTool(kMemTool, &ui);
    const int operations = faults.operations;
    faults.failOperationAt = 0;
    if (!mode.dies) {
      // One passing fault: a failed update has put everything back, a successful one is whole.
      const char* expected = outcome == UpdateWorker::Outcome::kSucceeded ? "new" : "old";
      EXPECT_EQ(Describe(MemSnapshot(disk), reference), expected);
    }
    // The next start, on a healthy disk, finds nothing half done.
    RecordingUpdateUi again;
    StartTool(kMemTool, &again);
    const std::string second = Describe(MemSnapshot(disk), reference);
    EXPECT_TRUE(second == "old" || second == "new") << second;
    if (!mode.dies && outcome == UpdateWorker::Outcome::kSucceeded) {
      EXPECT_EQ(second, "new");
    }
    EXPECT_FALSE(faults.NameExists("C:\\Game\\Tool\\UpdateBackup\\Journal.txt"));
    if (::testing::Test::HasFailure()) break;
    // Past the last operation of an undisturbed run nothing fails any more.
    if (n > operations && outcome == UpdateWorker::Outcome::kSucceeded) {
      cleanOperations = operations;
      break;
    }
  }
  // Every operation of a whole update was made to fail once.
  EXPECT_GT(cleanOperations, 100);
}

INSTANTIATE_TEST_SUITE_P(Modes, UpdateFaultTest,
                         ::testing::Values(FaultMode{"OneFault", true, false},
                                           FaultMode{"OneFaultWithoutLinks", false, false},
                                           FaultMode{"DiskDies", true, true}),
                         [](const ::testing::TestParamInfo<FaultMode>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
