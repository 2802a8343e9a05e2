// The two installation stages, one case for each code a stage answers, through whole updates.
// A stage's own code is shown only in its box: the update answers -14 for the root files and -15
// for the data pack, and leaves the game root as it was. A stage the package brings nothing for
// does nothing, and the other one still works.
#include <gtest/gtest.h>

#include <functional>

#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

struct StageCase {
  const char* label;
  // Places the stage's members in the tool's folder, beside a package that brings nothing.
  std::function<void(GameFolder&, SleepRecordingEnv&)> setUp;
  int code;
  // The stage's box; empty when the update succeeds.
  std::string message;
  // After a success: the game files written (the versions in "Server.Ini" among them), and
  // whether "Patch.dat" holds the merged entry.
  Tree written = {};
  bool merged = false;
};

void PrintTo(const StageCase& c, std::ostream* out) { *out << c.label; }

class StageCodeTest : public UpdateTest, public ::testing::WithParamInterface<StageCase> {
 protected:
  void ClearFaults() {
    env_.refuseOpen = nullptr;
    env_.refuseRead = nullptr;
    env_.shortReadPath.clear();
  }
};

TEST_P(StageCodeTest, ShowsItsBoxAndPassesTheUpdateCodeOn) {
  const StageCase& c = GetParam();
  game_.WritePackage(125, {}, {""});
  c.setUp(game_, env_);
  const Tree before = game_.Snapshot();

  EXPECT_EQ(RunUpdate(), c.code);
  ClearFaults();
  if (c.code != 0) return ExpectFailedWithRootAsBefore(c.message, before);
  ExpectSucceeded();
  const Tree after = game_.Snapshot();
  Tree expected = before;
  for (const auto& [name, bytes] : c.written) expected[name] = bytes;
  const std::string patch = game_.dir().path() + "/Patch.dat";
  if (c.merged) {
    EXPECT_EQ(ReadPackEntry(patch, "data\\old.txt"), "new");
    EXPECT_EQ(ReadPackEntry(patch, "data\\kept.txt"), "kept entry");
    expected["Patch.dat"] = after.at("Patch.dat");
  }
  EXPECT_EQ(after, expected);
}

void Put(GameFolder& g, const Members& members) {
  for (const auto& [name, bytes] : members) g.WriteTool(name, bytes);
}

// Opens of `name` for reading past the first one (the look that finds the member) fail.
void RefuseReadsAfterTheFirst(SleepRecordingEnv& env, const std::string& name) {
  auto opens = std::make_shared<int>(0);
  env.refuseRead = [opens, name](const char* path) {
    return NamesFile(path, name) && ++*opens > 1;
  };
}

Members DataPack() { return PatchMembers(125, {{"data\\old.txt", "new"}}); }
Members RootFile() { return RootMembers(125, {"A.dll"}, {{"A.dll", "a"}}); }

std::string VersionsAfter(int rootVer) { return ServerIni(125, rootVer, 8, 9) + "\r\n"; }

INSTANTIATE_TEST_SUITE_P(
    Stages, StageCodeTest,
    ::testing::Values(
        // The root files: nothing for them, then each code of the stage.
        StageCase{"RootNone", [](GameFolder& g, SleepRecordingEnv&) { Put(g, DataPack()); }, 0, "",
                  Tree{{"Server.Ini", VersionsAfter(7)}}, true},
        StageCase{"RootOnlyList",  // kRootMemberMissing
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, {{"Root_0125.pls", "A.dll\r\n"}});
                  },
                  -14, "更新包中根目录文件列表或数据文件缺失， 无法继续解压！"},
        StageCase{"RootListUnreadable",  // kRootListUnreadable
                  [](GameFolder& g, SleepRecordingEnv& env) {
                    Put(g, RootFile());
                    RefuseReadsAfterTheFirst(env, "Root_0125.pls");
                  },
                  -14, "找不到文件Root_0125.pls， 无法继续解压！"},
        StageCase{"RootDataNotAPack",  // kRootPackUnreadable
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, {{"Root_0125.pls", "A.dll\r\n"}, {"Root_0125.dat", "x"}});
                  },
                  -14, "无法打开Root_0125.dat， 无法继续解压！"},
        StageCase{"RootEntryMissing",  // kRootEntryMissing
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, RootMembers(125, {"B.dll"}, {{"A.dll", "a"}}));
                  },
                  -14, "提取开数据包Root_0125.dat中文件 B.dll 失败！"},
        StageCase{"RootNotSaved",  // kRootFileNotWritten
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, RootMembers(125, {"no\\A.dll"}, {{"no\\A.dll", "a"}}));
                  },
                  -14, "保存数据包Root_0125.dat中文件 no\\A.dll 失败！"},
        // The data pack: nothing for it, then each code of the stage, then both stages at work.
        StageCase{"PatchNone", [](GameFolder& g, SleepRecordingEnv&) { Put(g, RootFile()); }, 0, "",
                  Tree{{"A.dll", "a"}, {"Server.Ini", VersionsAfter(125)}}},
        StageCase{"PatchOnlyList",  // kPatchMemberMissing
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, {{"Patch_0125.pls", "l"}});
                  },
                  -15, "更新包文件列表或数据文件缺失， 无法继续解压！"},
        StageCase{"PatchNoTarget",  // kNoLocalPack
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, DataPack());
                    std::remove((g.dir().path() + "/Patch.dat").c_str());
                  },
                  -15, "游戏根目录下没有找到Patch.dat， 无法完成写入操作！"},
        StageCase{"PatchDataUnreadable",  // kPatchFileMissing
                  [](GameFolder& g, SleepRecordingEnv& env) {
                    Put(g, DataPack());
                    RefuseReadsAfterTheFirst(env, "Patch_0125.dat");
                  },
                  -15, "更新包文件缺失 Patch_0125.dat！"},
        StageCase{"PatchDataEmpty",  // kPatchFileEmpty
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, {{"Patch_0125.pls", "l"}, {"Patch_0125.dat", ""}});
                  },
                  -15, "更新包文件 Patch_0125.dat 大小为0！"},
        StageCase{"PatchDataShort",  // kPatchFileShort
                  [](GameFolder& g, SleepRecordingEnv& env) {
                    Put(g, DataPack());
                    env.shortReadPath = "Patch_0125.dat";
                  },
                  -15, "提取更新包文件 Patch_0125.dat 失败！"},
        StageCase{"PatchNotAPack",  // kPatchNotAPack
                  [](GameFolder& g, SleepRecordingEnv&) {
                    Put(g, {{"Patch_0125.pls", "l"}, {"Patch_0125.dat", "junk"}});
                  },
                  -15, "提取更新包文件 Patch_0125.dat 失败！"},
        // A refused rename would stop the journal first: the merge's own new file is refused.
        StageCase{"PatchNotWritten",  // kLocalPackNotWritten
                  [](GameFolder& g, SleepRecordingEnv& env) {
                    Put(g, DataPack());
                    env.refuseOpen = [](const char* path) {
                      return NamesFile(path, "Patch.dat.merge-tmp");
                    };
                  },
                  -15, "写入Patch.dat 失败！"},
        StageCase{"PatchMerged",
                  [](GameFolder& g, SleepRecordingEnv&) { Put(g, Join(RootFile(), DataPack())); },
                  0, "", Tree{{"A.dll", "a"}, {"Server.Ini", VersionsAfter(125)}}, true}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.label); });

}  // namespace
