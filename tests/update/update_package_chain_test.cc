// Several packages in one run, each in a folder of its own below the tool folder: the run applies
// them in the order of their versions, each as its own all-or-nothing update, so that the game
// always ends at the version of a whole package. Every case compares the whole game root with the
// trees the packages leave when applied one at a time, and the tool folder with what the clean-up
// must leave of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

constexpr const char* kExecutable = "Mendwell.exe";

// The packages 125 to 127, each with root files and an update pack.
Members PackageFor(int target) {
  const std::string v = std::to_string(target);
  switch (target) {
    case 125:
      return Join(RootMembers(125, {"Game.exe", "data\\a.txt"},
                              {{"Game.exe", "game " + v}, {"data\\a.txt", "a " + v}}),
                  PatchMembers(125, {{"data\\x.txt", std::string(30000, 'x')}}));
    case 126:
      return Join(RootMembers(126, {"Run.dad"}, {{"Run.dad", "run " + v}}),
                  PatchMembers(126, {{"data\\x.txt", "x " + v}, {"data\\y.txt", "y " + v}}));
    default:
      return Join(RootMembers(target, {"Updater.exe", "Game.exe"},
                              {{"Updater.exe", "updater " + v}, {"Game.exe", "game " + v}}),
                  PatchMembers(target, {{"data\\z.txt", "z " + v}}));
  }
}

// A package for `target` that brings nothing (one the game has passed, say).
void WriteEmptyPackage(const GameFolder& game, const std::string& folder, int target) {
  game.WritePackageIn(folder, target, {}, {""});
}

void WriteOldGame(const GameFolder& game) {
  game.Write("Game.exe", "game 124");
  game.Write("data/a.txt", "a 124");
}

// The game trees at 124 to 127: the old game, then each package applied alone, one start each.
std::vector<Tree> VersionTrees() {
  GameFolder reference;
  WriteOldGame(reference);
  std::vector<Tree> trees = {reference.Snapshot()};
  for (int target = 125; target <= 127; ++target) {
    reference.WritePackage(target, PackageFor(target));
    RecordingUpdateUi ui;
    UpdateWorker worker(reference.SystemToolPath());
    worker.SetUi(&ui);
    worker.SetFolderCleanup(&RecordCleanup);
    worker.Run();
    EXPECT_EQ(worker.outcome(), UpdateWorker::Outcome::kSucceeded) << target;
    trees.push_back(reference.Snapshot());
  }
  return trees;
}

// The tool folder's entries as a case expects them: a package folder left whole, or with only
// its own three files (what it took out of its pack removed).
void ExpectWholePackage(Tree* tool, const std::string& folder, int target) {
  (*tool)[folder] = "<folder>";
  const std::string prefix = folder + "/";
  (*tool)[prefix + "ManualUpateVer.txt"] = "";
  (*tool)[prefix + "ManualUpdateFileList.txt"] = "";
  (*tool)[prefix + Numbered("ManualUpdate_%04d", target - 1) + Numbered("_to_%04d.mup", target)] =
      "";
}

struct ChainCase {
  const char* label;
  std::function<void(GameFolder&)> setUp;
  int code;
  int endsAt;  // the version whose tree the game root must equal
  std::vector<std::string> boxes;
  // The package folders the run must leave (folder, target), each with its three files.
  std::vector<std::pair<std::string, int>> packagesLeft;
  bool toolDeleted;  // the deletion of the tool folder was started
  // More files the run must leave in the tool folder, with their folders.
  std::vector<std::string> alsoLeft = {};
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.label; }

class PackageChainTest : public UpdateTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PackageChainTest, EndsAtTheTreeOfAWholeVersion) {
  const ChainCase& c = GetParam();
  const std::vector<Tree> trees = VersionTrees();
  game_.EnterTool();
  WriteOldGame(game_);
  env_.executablePath = game_.ToolPath() + "/" + kExecutable;
  game_.WriteTool(kExecutable, "tool");
  c.setUp(game_);
  ASSERT_EQ(game_.Snapshot(), trees[0]);

  EXPECT_EQ(RunUpdate(), c.code);
  EXPECT_EQ(worker_->outcome(),
            c.code == 0 ? UpdateWorker::Outcome::kSucceeded : UpdateWorker::Outcome::kFailed);
  std::vector<std::string> boxes;
  for (const std::string& box : c.boxes) boxes.push_back(Gbk(box));
  EXPECT_EQ(ui_.boxes, boxes);
  EXPECT_EQ(game_.Snapshot(), trees[static_cast<size_t>(c.endsAt - 124)]);
  EXPECT_FALSE(game_.Exists("MendwellRecord"));

  // What the tool folder keeps: the executable, and the packages not applied with their own files.
  Tree expectedTool = {{kExecutable, "tool"}};
  for (const auto& [folder, target] : c.packagesLeft)
    ExpectWholePackage(&expectedTool, folder, target);
  for (const std::string& name : c.alsoLeft)
    expectedTool[name] = name.find('.') == std::string::npos ? "<folder>" : "";
  Tree tool = game_.ToolTree();
  for (auto& [name, bytes] : tool) {
    if (bytes != "<folder>" && name != kExecutable) bytes.clear();
  }
  EXPECT_EQ(tool, expectedTool);
  EXPECT_EQ(CleanupRequests().size(), c.toolDeleted ? 1u : 0u);
}

void WriteThree(GameFolder& g) {
  // Folder names in another order than the versions.
  g.WritePackageIn("update-b", 125, PackageFor(125));
  g.WritePackageIn("third", 126, PackageFor(126));
  g.WritePackageIn("update-a", 127, PackageFor(127));
}

INSTANTIATE_TEST_SUITE_P(
    Chains, PackageChainTest,
    ::testing::Values(
        ChainCase{
            "ThreeInOneRun", WriteThree, 0, 127, {"更新成功， 游戏已更新到版本127！"}, {}, true},
        ChainCase{"SecondFailsItsPreflight",
                  [](GameFolder& g) {
                    WriteThree(g);
                    // Its list names a file its root pack lacks.
                    g.WritePackageIn(
                        "third", 126,
                        Join(RootMembers(126, {"Run.dad", "Missing.dll"}, {{"Run.dad", "run 126"}}),
                             PatchMembers(126, {{"data\\y.txt", "y"}})));
                  },
                  kRootFilesFailed,
                  125,
                  {"提取开数据包Root_0126.dat中文件 Missing.dll 失败！",
                   "版本126的更新包third更新失败！ 游戏现在的版本为125。"},
                  {{"third", 126}, {"update-a", 127}},
                  false},
        ChainCase{"SecondFailsInItsMergeAfterItsRootFiles",
                  [](GameFolder& g) {
                    WriteThree(g);
                    // It brings a "Patch.dat" as a root file, whose index reaches past its end:
                    // found once it is in place, so its root files are taken back.
                    std::string damaged = NamedPack({{"data\\q.txt", std::string(5000, 'q')}});
                    damaged.resize(damaged.size() - 100);
                    g.WritePackageIn(
                        "third", 126,
                        Join(RootMembers(126, {"Run.dad", "Patch.dat"},
                                         {{"Run.dad", "run 126"}, {"Patch.dat", damaged}}),
                             PatchMembers(126, {{"data\\y.txt", "y"}})));
                  },
                  kDataPackFailed,
                  125,
                  {"游戏根目录下的Patch.dat已损坏， 无法完成写入操作！",
                   "版本126的更新包third更新失败！ 游戏现在的版本为125。"},
                  {{"third", 126}, {"update-a", 127}},
                  false},
        ChainCase{"AGapChangesNothing",
                  [](GameFolder& g) {
                    g.WritePackageIn("b", 126, PackageFor(126));
                    g.WritePackageIn("c", 127, PackageFor(127));
                  },
                  kPackageGap,
                  124,
                  {"缺少版本125的更新包， 更新失败！ 游戏文件没有被改动。", "更新失败！"},
                  {{"b", 126}, {"c", 127}},
                  false},
        ChainCase{"TwoPackagesForOneVersionChangeNothing",
                  [](GameFolder& g) {
                    g.WritePackageIn("a", 125, PackageFor(125));
                    g.WritePackageIn("b", 125, PackageFor(125));
                    g.WritePackageIn("c", 126, PackageFor(126));
                  },
                  kPackageDuplicate,
                  124,
                  {"更新包a和b都是版本125的更新包， 更新失败！ 游戏文件没有被改动。", "更新失败！"},
                  {{"a", 125}, {"b", 125}, {"c", 126}},
                  false},
        ChainCase{"AVersionFileWithoutANumberChangesNothing",
                  [](GameFolder& g) {
                    g.WritePackageIn("a", 125, PackageFor(125));
                    g.WriteTool("broken/ManualUpateVer.txt", "soon");
                  },
                  kNoTargetVersion,
                  124,
                  {"找不到更新包broken的版本信息， 更新失败！ 游戏文件没有被改动。", "更新失败！"},
                  {{"a", 125}},
                  false,
                  {"broken", "broken/ManualUpateVer.txt"}},
        ChainCase{"PackagesTheGameHasPassedAreSkippedAndRemoved",
                  [](GameFolder& g) {
                    WriteEmptyPackage(g, "old", 123);
                    WriteEmptyPackage(g, "same", 124);
                    // A member an earlier run took out and did not remove.
                    g.WriteTool("same/ManualUpdateFileList.txt", "Root_0124.pls\r\n");
                    g.WriteTool("same/Root_0124.pls", "left");
                    g.WritePackageIn("new", 125, PackageFor(125));
                    g.WritePackageIn("newer", 126, PackageFor(126));
                  },
                  0,
                  126,
                  {"更新成功， 游戏已更新到版本126！"},
                  {},
                  true},
        ChainCase{"EveryPackageAppliedAlready",
                  [](GameFolder& g) {
                    WriteEmptyPackage(g, "old", 123);
                    WriteEmptyPackage(g, "same", 124);
                  },
                  0,
                  124,
                  {"所有更新包都已安装过， 当前版本为:124."},
                  {},
                  true},
        ChainCase{"TheLoosePackageJoinsThoseInFolders",
                  [](GameFolder& g) {
                    g.WritePackage(125, PackageFor(125));
                    g.WritePackageIn("next", 126, PackageFor(126));
                  },
                  0,
                  126,
                  {"更新成功， 游戏已更新到版本126！"},
                  {},
                  true}));

// The status line names each package in hand and each one skipped; the bar runs from 0 to 100
// once per package and never back within one.
TEST_F(UpdateTest, TheStatusLineNamesThePackageInHand) {
  WriteOldGame(game_);
  WriteEmptyPackage(game_, "passed", 124);
  game_.WritePackageIn("first", 125, PackageFor(125));
  game_.WritePackageIn("second", 126, PackageFor(126));
  ASSERT_EQ(RunUpdate(), 0);
  const std::vector<std::string> expected = {Gbk("更新包passed（版本124）已安装过， 已跳过。"),
                                             Gbk("正在安装第1个更新包（共2个）， 版本125..."),
                                             Gbk("正在安装第2个更新包（共2个）， 版本126...")};
  std::vector<std::string> chain;
  for (const std::string& status : ui_.statuses) {
    if (std::find(expected.begin(), expected.end(), status) != expected.end())
      chain.push_back(status);
  }
  EXPECT_EQ(chain, expected);
  EXPECT_EQ(ui_.statuses.back(), Gbk("更新成功, 当前版本为:126."));
  // The positions between the two packages' starts rise, then start again at 0.
  std::vector<std::vector<int>> runs(1);
  for (int position : ui_.positions) {
    if (position == 0 && !runs.back().empty()) runs.emplace_back();
    runs.back().push_back(position);
  }
  ASSERT_EQ(runs.size(), 2u) << ::testing::PrintToString(ui_.positions);
  for (const std::vector<int>& run : runs) {
    EXPECT_TRUE(std::is_sorted(run.begin(), run.end())) << ::testing::PrintToString(run);
    EXPECT_EQ(run.back(), 100);
  }
}

// A start after a package of the run was stopped halfway finishes that package's record first,
// then goes on with the packages left: the version reached before stays.
TEST_F(UpdateTest, ARunStoppedBeforeItsCleanUpGoesOnFromTheVersionReached) {
  WriteOldGame(game_);
  game_.WritePackageIn("first", 125, PackageFor(125));
  game_.WritePackageIn("second", 126, PackageFor(126));
  ASSERT_EQ(RunUpdate(), 0);
  const Tree at126 = game_.Snapshot();
  // As if the run had ended before its clean-up: both packages back, and one more.
  game_.WritePackageIn("first", 125, PackageFor(125));
  game_.WritePackageIn("second", 126, PackageFor(126));
  game_.WritePackageIn("third", 127, PackageFor(127));
  EXPECT_EQ(RestartTool(), UpdateWorker::Outcome::kSucceeded);
  EXPECT_EQ(ui_.boxes, std::vector<std::string>{Gbk("更新成功， 游戏已更新到版本127！")});
  EXPECT_NE(game_.Snapshot(), at126);
  EXPECT_EQ(game_.Snapshot(), VersionTrees()[3]);
}

// A folder reached through a link is no package of the tool folder: the run never follows it
// out of the tool folder, and the loose package is installed as it always was.
TEST_F(UpdateTest, AFolderReachedThroughALinkIsNoPackage) {
  WriteOldGame(game_);
  game_.WritePackage(125, PackageFor(125));
  GameFolder other;
  other.WritePackageIn("p126", 126, PackageFor(126));
  std::error_code error;
  std::filesystem::create_directory_symlink(other.RootPath() / "Tool" / "p126",
                                            game_.RootPath() / "Tool" / "linked", error);
  if (error) GTEST_SKIP() << "no folder links here: " << error.message();
  EXPECT_EQ(RunUpdate(), 0);
  ExpectSucceeded();
  EXPECT_EQ(game_.Read("Server.Ini"), ServerIni(125, 125, 8, 9) + "\r\n");
  EXPECT_EQ(other.ReadTool("p126/ManualUpateVer.txt"), "126");
}

}  // namespace
