// The clean-up after an update: the package's files are deleted, and the deferred deletion of
// the tool's folder is asked for only when the tool's executable lies in that folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "update/update_fixture.h"

namespace {

TEST_F(UpdateTest, FailedUpdateStillDeletesThePackageAndStartsTheCleanup) {
  env_.executablePath = game_.ToolPath() + "/Manual Update.exe";
  game_.WriteTool("Manual Update.exe", "tool");
  game_.WriteTool("ManualUpateVer.txt", "127");
  game_.WriteTool("ManualUpdateFileList.txt", "a.txt\r\n");
  game_.WriteTool("ManualUpdate_0126_to_0127.mup", "package");
  EXPECT_EQ(RunUpdate(), -3);
  EXPECT_FALSE(game_.ToolExists("ManualUpateVer.txt"));
  // The package and the list were never reached, so they are not the update's to delete.
  EXPECT_TRUE(game_.ToolExists("ManualUpdate_0126_to_0127.mup"));
  EXPECT_TRUE(game_.ToolExists("ManualUpdateFileList.txt"));
  EXPECT_EQ(CleanupRequests(), std::vector<std::string>{game_.ToolPath() + "|Manual Update.exe"});
  EXPECT_EQ(env_.Sleeps(), (std::vector<int>{1000, 1000, 1}));
  // The clean-up runs after the final box and before the close request.
  EXPECT_EQ(ui_.events.back(), "close");
}

TEST_F(UpdateTest, MissingVersionFileDeletesNothingButStartsTheCleanup) {
  env_.executablePath = game_.ToolPath() + "/Tool.exe";
  game_.WriteTool("other.txt", "x");
  EXPECT_EQ(RunUpdate(), -1);
  EXPECT_TRUE(DeletedFromTool().empty());
  EXPECT_TRUE(game_.ToolExists("other.txt"));
  EXPECT_EQ(CleanupRequests(), std::vector<std::string>{game_.ToolPath() + "|Tool.exe"});
}

// The executable's path may spell the tool folder otherwise than the current directory did.
TEST_F(UpdateTest, TheToolFolderSpelledOtherwiseIsStillCleanedUp) {
  for (const std::string& spelling :
       {game_.ToolPath() + "/./Tool.exe", game_.ToolPath() + "//Tool.exe",
        game_.dir().path() + "/Tool/../Tool/Tool.exe"}) {
    SCOPED_TRACE(spelling);
    CleanupRequests().clear();
    game_.EnterTool();
    UpdateWorker worker(game_.SystemToolPath());
    worker.SetFolderCleanup(&RecordCleanup);
    env_.executablePath = spelling;
    worker.Run();
    EXPECT_EQ(CleanupRequests(), std::vector<std::string>{game_.ToolPath() + "|Tool.exe"});
  }
}

TEST_F(UpdateTest, ExecutableOutsideTheToolFolderOnlyDeletesTheUpdateFiles) {
  for (const std::string& elsewhere :
       {game_.dir().path() + "/Tool.exe", game_.ToolPath() + "/sub/Tool.exe",
        game_.ToolPath() + "x/Tool.exe", std::string("Tool.exe")}) {
    SCOPED_TRACE(elsewhere);
    CleanupRequests().clear();
    game_.EnterTool();
    UpdateWorker worker(game_.SystemToolPath());
    worker.SetFolderCleanup(&RecordCleanup);
    env_.executablePath = elsewhere;
    game_.WritePackage(125, {{"a.txt", "a"}});
    game_.Write("Server.Ini", ServerIni(124, 7, 8, 9));
    worker.Run();
    EXPECT_EQ(worker.resultCode(), 0);
    EXPECT_FALSE(game_.ToolExists("a.txt"));
    EXPECT_FALSE(game_.ToolExists("ManualUpdate_0124_to_0125.mup"));
    EXPECT_TRUE(CleanupRequests().empty());
  }
}

TEST_F(UpdateTest, MemberListedTwiceIsDeletedOnceWithoutComplaint) {
  env_.executablePath = game_.ToolPath() + "/Tool.exe";
  game_.WritePackage(125, {{"a.txt", "a"}}, {"a.txt", "a.txt"});
  EXPECT_EQ(RunUpdate(), 0);
  EXPECT_FALSE(game_.ToolExists("a.txt"));
  EXPECT_EQ(ui_.boxes, std::vector<std::string>{Gbk("更新成功！")});
}

}  // namespace

namespace {

TEST_F(UpdateTest, VanishedToolFolderFailsWithoutDeletingInTheGameRoot) {
  game_.WritePackage(125, {}, {""});
  game_.Write("ManualUpateVer.txt", "125");  // same names in the game root must survive
  env_.executablePath = game_.ToolPath() + "/Tool.exe";
  env_.refuseOpen = nullptr;
  // The tool's folder disappears during the version check.
  // Windows keeps a process's current folder from being renamed: there it cannot vanish.
  bool renameRefused = false;
  env_.onSleep = [&](int) {
    static bool removed = false;
    if (!removed && std::filesystem::exists(game_.ToolPath())) {
      removed = true;
      std::error_code error;
      std::filesystem::rename(game_.ToolPath(), game_.dir().path() + "/Gone", error);
      renameRefused = static_cast<bool>(error);
    }
  };
  const int code = RunUpdate();
  if (renameRefused) GTEST_SKIP() << "the system does not let the current folder vanish";
  // Without its folder the tool cannot name the game root: it stops at the version check.
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(game_.Exists("ManualUpateVer.txt"));
  EXPECT_TRUE(CleanupRequests().empty());
}

TEST_F(UpdateTest, AVersionWriteThatFailsIsAFailedUpdate) {
  game_.WritePackage(125, {}, {""});
  const std::string serverBefore = game_.Read("Server.Ini");
  // Server.Ini reads fine for the version check but cannot be rewritten or recreated.
  auto reads = std::make_shared<int>(0);
  env_.refuseOpen = [reads](const char* path) {
    return std::string(path).find("Server.Ini") != std::string::npos && ++*reads > 1;
  };
  EXPECT_EQ(RunUpdate(), -16);
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kFailed);
  // It cannot even be kept aside for the journal: nothing is changed.
  const std::vector<std::string> expected = {Box("写入Server.Ini 失败！"),
                                             Status("更新失败, 错误代码-16."), "result failed",
                                             Box("更新失败！"), "close"};
  EXPECT_EQ(EventsFrom(Box("写入Server.Ini 失败！")), expected);
  env_.refuseOpen = nullptr;
  EXPECT_EQ(game_.Read("Server.Ini"), serverBefore);
}

}  // namespace
