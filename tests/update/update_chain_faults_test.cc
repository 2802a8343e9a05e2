// Faults of the file system in a run of several packages: none of them may make a package vanish
// from the run.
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

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    return refuseRead && refuseRead(path) ? nullptr : EnvWrapper::OpenRead(path);
  }
  NameKind KindOf(const char* path) override {
    return refuseKindOf && refuseKindOf(path) ? NameKind::kNone : EnvWrapper::KindOf(path);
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

}  // namespace
