// A game folder this account may not write, on the real file system: the system's own access
// check finds it before the first change. Root may write any folder, so the case needs another
// account (the fault env's cases in update_write_rights_test.cc stand in for it there).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "update/update_fixture.h"

namespace {

namespace fs = std::filesystem;

class WriteRightsOnDiskTest : public UpdateTest {
 protected:
  // The folder's mode is put back whatever the test found, so that the temporary folder goes.
  ~WriteRightsOnDiskTest() override {
    if (!locked_.empty()) fs::permissions(locked_, fs::perms::owner_all);
  }
  void LockFolder(const std::string& name) {
    locked_ = game_.RootPath() / name;
    fs::permissions(locked_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  fs::path locked_;
};

TEST_F(WriteRightsOnDiskTest, AFolderWithoutWriteRightsIsNamedAndNothingChanges) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  game_.Write("Data/Sub/Old.txt", "old sub");
  game_.WritePackage(125, Join(RootMembers(125, {"Readme.txt", "Data\\Sub\\New.txt"},
                                           {{"Readme.txt", "new"}, {"Data\\Sub\\New.txt", "new"}}),
                               PatchMembers(125, {{"data\\old.txt", "replaced"}})));
  LockFolder("Data/Sub");
  const GameFolder::Tree before = game_.Snapshot();

  EXPECT_EQ(RunUpdate(), -18);
  ExpectFailedWithRootAsBefore(
      "没有权限写入Data\\Sub， 游戏文件没有被改动。 "
      "请用有权写入游戏目录的帐户（如管理员）重新运行本程序。",
      before);
  EXPECT_TRUE(game_.ToolExists("ManualUpdate_0124_to_0125.mup"));
}

}  // namespace
