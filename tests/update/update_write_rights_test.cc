// A game the account may not write: the update asks before the first change, names the place it
// may not write and changes nothing; where the system can start the tool again with administrator
// rights, the player decides, and a copy so started takes the update over.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/base/recording_ui.h"
#include "support/platform/fault_env.h"
#include "update/update_fixture.h"
#include "update/update_folders.h"

namespace {

using Members = GameFolder::Members;

constexpr char kNoRightsTail[] =
    "， 游戏文件没有被改动。 请用有权写入游戏目录的帐户（如管理员）重新运行本程序。";

std::string NoRights(const std::string& shown) { return "没有权限写入" + shown + kNoRightsTail; }
std::string Question(const std::string& shown) {
  return "ask " + Gbk("OrvaneOnline更新程序") + "|" +
         Gbk("没有权限写入" + shown + "。 是否以管理员身份重新运行本程序？");
}

// A package that writes everywhere an update can: a root file that replaces one in the game root,
// a new one in a sub-folder, the data pack and the versions. The system's access check is the
// fault env's, over the fixture's environment; the restart goes to a recording seam.
class WriteRightsTest : public UpdateTest {
 protected:
  WriteRightsTest() : faults_(&env_), scopedFaults_(&faults_) {
    game_.Write("Game.exe", "old game");
    game_.Write("Data/Sub/Old.txt", "old sub");
    game_.WritePackage(
        125, Join(RootMembers(125, {"Game.exe", "Data\\Sub\\New.txt"},
                              {{"Game.exe", "new game"}, {"Data\\Sub\\New.txt", "new sub"}}),
                  PatchMembers(125, {{"data\\old.txt", "replaced"}})));
    // The executable in the tool folder: a clean-up of the folder would be asked for.
    env_.executablePath = game_.SystemToolPath() + "\\Mendwell.exe";
    folders_.Fix(game_.SystemToolPath());
    before_ = game_.Snapshot();
  }

  // Refuses the place `name` of the game (relative to the game root, "" for the root itself).
  void Deny(const std::string& name) {
    faults_.writeDenied.insert(name.empty() ? folders_.gameRoot() : folders_.GameFile(name));
  }

  // The package is still there for another start, and nothing unpacked is left.
  void ExpectPackageKeptForAnotherStart() {
    EXPECT_TRUE(game_.ToolExists("ManualUpateVer.txt"));
    EXPECT_TRUE(game_.ToolExists("ManualUpdate_0124_to_0125.mup"));
    EXPECT_FALSE(game_.ToolExists("Root_0125.dat"));
    EXPECT_FALSE(game_.ToolExists("Patch_0125.dat"));
    EXPECT_TRUE(CleanupRequests().empty());
  }

  // The end of a refused update: the message, the failure code and box, every file of the game
  // root as it was, no record.
  void ExpectRefusedWithNothingChanged(const std::string& shown) {
    EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kFailed);
    EXPECT_EQ(worker_->resultCode(), -18);
    const std::vector<std::string> expected = {Box(NoRights(shown)),
                                               Status("更新失败, 错误代码-18."), "result failed",
                                               Box("更新失败！"), "close"};
    EXPECT_EQ(EventsFrom(Box(NoRights(shown))), expected) << ::testing::PrintToString(ui_.events);
    EXPECT_EQ(game_.Snapshot(), before_);
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    ExpectPackageKeptForAnotherStart();
  }

  RecordingUi services_;
  FaultEnv faults_;
  ScopedEnv scopedFaults_;
  UpdateFolders folders_;
  GameFolder::Tree before_;
};

struct DeniedPlace {
  const char* label;
  std::string name;   // relative to the game root
  std::string shown;  // as the message names it (UTF-8)
};

void PrintTo(const DeniedPlace& c, std::ostream* out) { *out << c.label; }

class DeniedPlaceTest : public WriteRightsTest,
                        public ::testing::WithParamInterface<DeniedPlace> {};

TEST_P(DeniedPlaceTest, IsNamedAndNothingChanges) {
  Deny(GetParam().name);
  EXPECT_EQ(RunUpdate(), -18);
  ExpectRefusedWithNothingChanged(GetParam().shown);
  // Where the system offers no elevation, the player is not asked.
  EXPECT_TRUE(services_.elevationRequests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, DeniedPlaceTest,
    ::testing::Values(DeniedPlace{"the game root", "", "游戏根目录"},
                      DeniedPlace{"a root file's folder", "Data\\Sub", "Data\\Sub"},
                      DeniedPlace{"a root file it replaces", "Game.exe", "Game.exe"},
                      DeniedPlace{"the data pack", "Patch.dat", "Patch.dat"},
                      DeniedPlace{"the version file", "Server.Ini", "Server.Ini"}),
    [](const ::testing::TestParamInfo<DeniedPlace>& info) {
      std::string name;
      for (const char c : std::string(info.param.label)) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
      }
      return name;
    });

// The check asks only: with the rights, the same update goes through, and nobody is asked.
TEST_F(WriteRightsTest, AGameTheAccountMayWriteIsUpdatedWithoutAQuestion) {
  services_.elevationOffered = true;
  EXPECT_EQ(RunUpdate(), 0);
  ExpectSucceeded();
  EXPECT_EQ(game_.Read("Data/Sub/New.txt"), "new sub");
  EXPECT_TRUE(services_.elevationRequests.empty());
  for (const std::string& event : ui_.events) EXPECT_NE(event.rfind("ask ", 0), 0u) << event;
}

// A folder the account may not write below the game root stops the update as well when only the
// data pack and the versions are written (no root files).
TEST_F(WriteRightsTest, ADataPackOnlyUpdateAsksForTheGameRoot) {
  game_.WritePackage(125, PatchMembers(125, {{"data\\old.txt", "replaced"}}));
  before_ = game_.Snapshot();
  Deny("");
  EXPECT_EQ(RunUpdate(), -18);
  ExpectRefusedWithNothingChanged("游戏根目录");
}

struct ElevationCase {
  const char* label;
  bool answerYes;
  bool elevatedStarts;
  bool handedOver;
};

void PrintTo(const ElevationCase& c, std::ostream* out) { *out << c.label; }

class ElevationTest : public WriteRightsTest,
                      public ::testing::WithParamInterface<ElevationCase> {};

// Where the system offers it, the player is asked; a Yes starts the tool elevated in the tool
// folder and ends this copy quietly, a No or a start that fails ends with the message.
TEST_P(ElevationTest, ThePlayerDecides) {
  const ElevationCase& c = GetParam();
  services_.elevationOffered = true;
  services_.elevatedStarts = c.elevatedStarts;
  ui_.answerYes = c.answerYes;
  Deny("Data\\Sub");

  const int code = RunUpdate();

  std::vector<std::string> expected = {Question("Data\\Sub")};
  if (!c.handedOver) {
    expected.insert(expected.end(), {Box(NoRights("Data\\Sub")), Status("更新失败, 错误代码-18."),
                                     "result failed", Box("更新失败！")});
  }
  expected.push_back("close");
  EXPECT_EQ(EventsFrom("ask "), expected) << ::testing::PrintToString(ui_.events);
  const std::vector<std::string> requests =
      c.answerYes ? std::vector<std::string>{game_.SystemToolPath()} : std::vector<std::string>{};
  EXPECT_EQ(services_.elevationRequests, requests);
  if (c.handedOver) {
    EXPECT_EQ(code, -19);
    EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kHandedOver);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(game_.Snapshot(), before_);
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    ExpectPackageKeptForAnotherStart();
  } else {
    EXPECT_EQ(code, -18);
    ExpectRefusedWithNothingChanged("Data\\Sub");
  }
  EXPECT_FALSE(worker_->busy());
  EXPECT_EQ(ui_.closeRequests, 1);
}

INSTANTIATE_TEST_SUITE_P(Decisions, ElevationTest,
                         ::testing::Values(ElevationCase{"Yes", true, true, true},
                                           ElevationCase{"No", false, true, false},
                                           ElevationCase{"YesButTheStartFails", true, false,
                                                         false}),
                         [](const ::testing::TestParamInfo<ElevationCase>& info) {
                           return std::string(info.param.label);
                         });

// The copy started with the rights finds the package as the first one found it, and updates.
TEST_F(WriteRightsTest, TheElevatedCopyFindsThePackageAndUpdates) {
  services_.elevationOffered = true;
  ui_.answerYes = true;
  Deny("");
  ASSERT_EQ(RunUpdate(), -19);
  faults_.writeDenied.clear();
  EXPECT_EQ(RestartTool(services_.elevationRequests.at(0)), UpdateWorker::Outcome::kSucceeded);
  EXPECT_EQ(game_.Read("Game.exe"), "new game");
  EXPECT_EQ(game_.Read("Data/Sub/New.txt"), "new sub");
}

}  // namespace
