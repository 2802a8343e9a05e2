// A game file held open by a running program cannot be replaced: the update fails without a
// restore of a file that never changed, and a file that cannot be put back is named to the player
// at once, and put back by the next start.
#include <gtest/gtest.h>

#include <algorithm>

#include "update/update_fixture.h"

namespace {

using Tree = GameFolder::Tree;

class HeldFileTest : public UpdateTest {
 protected:
  void WritePackage() {
    game_.Write("Game.exe", "old game");
    game_.Write("Launcher.exe", "old launcher");
    game_.WritePackage(
        125, Join(RootMembers(125, {"Game.exe", "Launcher.exe"},
                              {{"Game.exe", "new game"}, {"Launcher.exe", "new launcher"}}),
                  PatchMembers(125, {{"data\\old.txt", "replaced"}})));
  }
  bool StatusShown(const RecordingUpdateUi& ui, const std::string& utf8) const {
    return std::find(ui.statuses.begin(), ui.statuses.end(), Gbk(utf8)) != ui.statuses.end();
  }
  // Starts the tool again in its folder.
  UpdateWorker::Outcome StartAgain(RecordingUpdateUi* ui) {
    game_.EnterTool();
    UpdateWorker worker(game_.SystemToolPath());
    worker.SetUi(ui);
    worker.SetFolderCleanup(&RecordCleanup);
    worker.Run();
    return worker.outcome();
  }
};

TEST_F(HeldFileTest, AFileThatCannotBeReplacedFailsTheUpdateAndNeedsNoRestore) {
  WritePackage();
  const Tree before = game_.Snapshot();
  env_.holdOpen = [](const char* path) { return NamesFile(path, "Launcher.exe"); };
  EXPECT_EQ(RunUpdate(), -14);
  EXPECT_EQ(ui_.boxes.front(), Gbk("保存数据包Root_0125.dat中文件 Launcher.exe 失败！"));
  // Game.exe, replaced before, went back; Launcher.exe never changed and was left alone.
  EXPECT_EQ(game_.Snapshot(), before);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  for (const std::string& box : ui_.boxes) EXPECT_EQ(box.find(Gbk("无法恢复")), std::string::npos);

  // The next start, with the program still running, finds nothing to restore.
  game_.WritePackage(125, {}, {""});
  RecordingUpdateUi again;
  EXPECT_EQ(StartAgain(&again), UpdateWorker::Outcome::kSucceeded);
  EXPECT_FALSE(StatusShown(again, "上次更新未完成, 无法恢复游戏文件！"));
}

TEST_F(HeldFileTest, AFileThatCannotBePutBackIsNamedAndRestoredByTheNextStart) {
  WritePackage();
  const Tree before = game_.Snapshot();
  // The merge fails; by then a program has opened the replaced Game.exe.
  bool merging = false;
  env_.holdOpen = [&merging](const char* path) {
    if (NamesFile(path, "Patch.dat")) merging = true;
    return NamesFile(path, "Patch.dat") || (merging && NamesFile(path, "Game.exe"));
  };
  EXPECT_EQ(RunUpdate(), -15);
  const std::vector<std::string> expected = {
      Box("写入Patch.dat 失败！"),
      Box("无法恢复游戏文件Game.exe！ 请关闭正在使用该文件的程序, 然后重新运行本程序完成恢复。"),
      Status("更新失败, 错误代码-15."),
      "result failed",
      Box("更新失败！"),
      "close"};
  EXPECT_EQ(EventsFrom(Box("写入Patch.dat 失败！")), expected);
  EXPECT_EQ(game_.Read("Game.exe"), "new game");
  EXPECT_TRUE(game_.Exists("MendwellRecord/Journal.txt"));

  // Still held at the next start: the tool says so again and stops.
  RecordingUpdateUi held;
  EXPECT_EQ(StartAgain(&held), UpdateWorker::Outcome::kVersionCheckFailed);
  EXPECT_EQ(held.boxes,
            std::vector<std::string>{Gbk("无法恢复游戏文件Game.exe！ 请关闭正在使用该文件的程序, "
                                         "然后重新运行本程序完成恢复。")});
  EXPECT_TRUE(StatusShown(held, "上次更新未完成, 无法恢复游戏文件！"));

  // Once the program has ended, the next start puts everything back.
  env_.holdOpen = nullptr;
  RecordingUpdateUi freed;
  StartAgain(&freed);
  EXPECT_TRUE(StatusShown(freed, "上次更新未完成, 已恢复更新前的游戏文件."));
  EXPECT_EQ(game_.Snapshot(), before);
  EXPECT_FALSE(game_.Exists("MendwellRecord"));
}

}  // namespace
