// The two installation stages called on their own, with their own result codes: the update
// passes them on only as -14 and -15.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;

struct StageCase {
  const char* label;
  // Places the stage's files in the tool's folder (the test's current directory).
  std::function<void(GameFolder&, SleepRecordingEnv&)> setUp;
  bool rootStage;
  int code;
  std::string message;
};

void PrintTo(const StageCase& c, std::ostream* out) { *out << c.label; }

class StageCodeTest : public UpdateTest, public ::testing::WithParamInterface<StageCase> {
 protected:
  // Brings the worker to the point where the stages run: versions read, package checked.
  void PrepareWorker() {
    game_.WritePackage(125, {}, {""});
    ASSERT_EQ(::chdir(game_.dir().path().c_str()), 0);
    ASSERT_TRUE(worker_->ReadVersions());
    game_.EnterTool();
    ASSERT_EQ(worker_->UnpackPackage(), 0);
    ASSERT_EQ(worker_->newVersion(), 125);
    ui_.events.clear();
    ui_.boxes.clear();
  }
};

TEST_P(StageCodeTest, AnswersItsOwnCode) {
  const StageCase& c = GetParam();
  PrepareWorker();
  c.setUp(game_, env_);
  const std::string patchBefore = game_.Read("Patch.dat");
  game_.EnterTool();
  EXPECT_EQ(c.rootStage ? worker_->InstallRootFiles() : worker_->RebuildLocalPack(), c.code);
  if (c.message.empty()) {
    EXPECT_TRUE(ui_.boxes.empty());
  } else {
    EXPECT_EQ(ui_.boxes, std::vector<std::string>{Gbk(c.message)});
  }
  if (c.code != 0) {
    EXPECT_EQ(game_.Read("Patch.dat"), patchBefore);
  }
}

void Put(GameFolder& g, const Members& members) {
  for (const auto& [name, bytes] : members) g.WriteTool(name, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageCodeTest,
    ::testing::Values(StageCase{"RootNone", [](GameFolder&, SleepRecordingEnv&) {}, true, 0, ""},
                      StageCase{"RootOnlyList",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, {{"Root_0125.pls", "A.dll\r\n"}});
                                },
                                true, -21, "更新包中根目录文件列表或数据文件缺失， 无法继续解压！"},
                      StageCase{"RootListUnreadable",
                                [](GameFolder& g, SleepRecordingEnv& env) {
                                  Put(g, RootMembers(125, {"A.dll"}, {{"A.dll", "a"}}));
                                  auto opens = std::make_shared<int>(0);
                                  env.refuseRead = [opens](const char* path) {
                                    return NamesFile(path, "Root_0125.pls") && ++*opens > 1;
                                  };
                                },
                                true, -22, "找不到文件Root_0125.pls， 无法继续解压！"},
                      StageCase{"RootDataNotAPack",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, {{"Root_0125.pls", "A.dll\r\n"}, {"Root_0125.dat", "x"}});
                                },
                                true, -23, "无法打开Root_0125.dat， 无法继续解压！"},
                      StageCase{"RootEntryMissing",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, RootMembers(125, {"B.dll"}, {{"A.dll", "a"}}));
                                },
                                true, -24, "提取开数据包Root_0125.dat中文件 B.dll 失败！"},
                      StageCase{"RootNotSaved",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, RootMembers(125, {"no\\A.dll"}, {{"no\\A.dll", "a"}}));
                                },
                                true, -25, "保存数据包Root_0125.dat中文件 no\\A.dll 失败！"},
                      StageCase{"PatchNone", [](GameFolder&, SleepRecordingEnv&) {}, false, 0, ""},
                      StageCase{"PatchOnlyList",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, {{"Patch_0125.pls", "l"}});
                                },
                                false, -31, "更新包文件列表或数据文件缺失， 无法继续解压！"},
                      StageCase{"PatchNoTarget",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, PatchMembers(125, {{"data\\old.txt", "new"}}));
                                  std::remove((g.dir().path() + "/Patch.dat").c_str());
                                },
                                false, -32, "游戏根目录下没有找到Patch.dat， 无法完成写入操作！"},
                      StageCase{"PatchDataUnreadable",
                                [](GameFolder& g, SleepRecordingEnv& env) {
                                  Put(g, PatchMembers(125, {{"data\\old.txt", "new"}}));
                                  auto opens = std::make_shared<int>(0);
                                  env.refuseRead = [opens](const char* path) {
                                    return NamesFile(path, "Patch_0125.dat") && ++*opens > 1;
                                  };
                                },
                                false, -33, "更新包文件缺失 Patch_0125.dat！"},
                      StageCase{"PatchDataEmpty",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, {{"Patch_0125.pls", "l"}, {"Patch_0125.dat", ""}});
                                },
                                false, -34, "更新包文件 Patch_0125.dat 大小为0！"},
                      StageCase{"PatchDataShort",
                                [](GameFolder& g, SleepRecordingEnv& env) {
                                  Put(g, PatchMembers(125, {{"data\\old.txt", "new"}}));
                                  env.shortReadPath = "Patch_0125.dat";
                                },
                                false, -35, "提取更新包文件 Patch_0125.dat 失败！"},
                      StageCase{"PatchNotAPack",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, {{"Patch_0125.pls", "l"}, {"Patch_0125.dat", "junk"}});
                                },
                                false, -36, "提取更新包文件 Patch_0125.dat 失败！"},
                      StageCase{"PatchNotWritten",
                                [](GameFolder& g, SleepRecordingEnv& env) {
                                  Put(g, PatchMembers(125, {{"data\\old.txt", "new"}}));
                                  env.failRename = true;
                                },
                                false, -37, "写入Patch.dat 失败！"},
                      StageCase{"PatchMerged",
                                [](GameFolder& g, SleepRecordingEnv&) {
                                  Put(g, PatchMembers(125, {{"data\\old.txt", "new"}}));
                                },
                                false, 0, ""}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.label); });

}  // namespace
