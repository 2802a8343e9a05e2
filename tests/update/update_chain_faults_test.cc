// Faults of the file system in a run of several packages: none of them may make a package vanish
// from the run, nor leave a package's journal behind in the game root while the next one runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/env_wrapper.h"
#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

// Operations refused where a predicate says so; each predicate is asked once per operation.
class RefusingEnv final : public EnvWrapper {
 public:
  explicit RefusingEnv(Env* base) : EnvWrapper(base) {}
  std::function<bool(const char* path)> refuseRead;
  std::function<bool(const char* path)> refuseKindOf;
  std::function<bool(const char* path)> refuseRemove;

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    return refuseRead && refuseRead(path) ? nullptr : EnvWrapper::OpenRead(path);
  }
  NameKind KindOf(const char* path) override {
    return refuseKindOf && refuseKindOf(path) ? NameKind::kNone : EnvWrapper::KindOf(path);
  }
  bool RemoveFile(const char* path) override {
    return !(refuseRemove && refuseRemove(path)) && EnvWrapper::RemoveFile(path);
  }
};

Members FirstPackage() {
  return Join(RootMembers(125, {"Game.exe"}, {{"Game.exe", "game of 125"}}),
              PatchMembers(125, {{"data\\a.txt", "entry of 125"}}));
}

Members SecondPackage() {
  return RootMembers(126, {"Game.exe", "New.dll"},
                     {{"Game.exe", "game of 126"}, {"New.dll", "dll of 126"}});
}

void WriteOldGame(const GameFolder& game) { game.Write("Game.exe", "old game"); }

// The game after the packages up to `target`, each applied alone in the one-package layout.
Tree GameAt(int target) {
  SleepRecordingEnv env;
  ScopedEnv scoped(&env);
  GameFolder game;
  WriteOldGame(game);
  for (int version = 125; version <= target; ++version) {
    game.WritePackage(version, version == 125 ? FirstPackage() : SecondPackage());
    UpdateWorker worker(game.SystemToolPath());
    RecordingUpdateUi ui;
    worker.SetUi(&ui);
    worker.SetFolderCleanup(&RecordCleanup);
    worker.Run();
    EXPECT_EQ(worker.outcome(), UpdateWorker::Outcome::kSucceeded) << version;
  }
  return game.Snapshot();
}

// The folders' names sort against their versions.
class ChainFaultTest : public UpdateTest {
 protected:
  ChainFaultTest() : refusing_(&env_), scoped_(&refusing_) {
    WriteOldGame(game_);
    game_.WritePackageIn("Update B", 125, FirstPackage());
    game_.WritePackageIn("Update A", 126, SecondPackage());
  }

  RefusingEnv refusing_;
  ScopedEnv scoped_;
};

// A package whose folder or version file is there but cannot be examined stops the plan before
// anything changes; left out, it would let the run end "updated" at the version below it and
// take the tool away.
struct Unexamined {
  const char* label;
  std::function<void(RefusingEnv&)> refuse;
};

void PrintTo(const Unexamined& c, std::ostream* out) { *out << c.label; }

class UnexaminedPackageTest : public ChainFaultTest,
                              public ::testing::WithParamInterface<Unexamined> {};

TEST_P(UnexaminedPackageTest, StopsThePlanBeforeAnyChange) {
  GetParam().refuse(refusing_);
  const Tree before = game_.Snapshot();
  const Tree tool = game_.ToolTree();
  RunUpdate();
  ExpectFailedWithRootAsBefore("找不到更新包Update A的版本信息， 更新失败！ 游戏文件没有被改动。",
                               before);
  EXPECT_EQ(game_.ToolTree(), tool);
  EXPECT_TRUE(CleanupRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnexaminedPackageTest,
                         ::testing::Values(Unexamined{"VersionFileUnreadable",
                                                      [](RefusingEnv& env) {
                                                        env.refuseRead = [](const char* path) {
                                                          return NamesFile(
                                                              path, "Update A\\ManualUpateVer.txt");
                                                        };
                                                      }},
                                           Unexamined{"FolderUnexamined",
                                                      [](RefusingEnv& env) {
                                                        env.refuseKindOf = [](const char* path) {
                                                          return NamesFile(path, "Update A");
                                                        };
                                                      }}),
                         [](const auto& info) { return std::string(info.param.label); });

// The first package's journal cannot be removed whole after its commit (a kept file is held):
// the run stops at that package's version instead of letting the next journal take its place,
// and the next start removes it and applies the rest.
TEST_F(ChainFaultTest, AJournalLeftAfterItsCommitStopsTheChain) {
  bool refused = false;
  refusing_.refuseRemove = [this, &refused](const char* path) {
    const std::string name = path;
    if (refused || name.size() < 5 || name.compare(name.size() - 5, 5, ".kept") != 0 ||
        refusing_.target()->KindOf(path) == NameKind::kNone)
      return false;
    refused = true;
    return true;
  };
  RunUpdate();
  ASSERT_TRUE(refused);
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kFailed);
  ASSERT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(ui_.boxes.back(), Gbk("版本126的更新包Update A更新失败！ 游戏现在的版本为125。"));
  // The game is at 125 but for the journal, which the next start finds.
  Tree game = game_.Snapshot();
  EXPECT_TRUE(game_.Exists("MendwellRecord/Journal.txt"));
  std::erase_if(game, [](const auto& file) { return file.first.rfind("MendwellRecord/", 0) == 0; });
  EXPECT_EQ(game, GameAt(125));
  EXPECT_TRUE(CleanupRequests().empty());

  EXPECT_EQ(RestartTool(), UpdateWorker::Outcome::kSucceeded);
  EXPECT_EQ(game_.Snapshot(), GameAt(126));
}

}  // namespace
