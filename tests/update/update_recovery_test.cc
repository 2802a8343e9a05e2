// A start that finds the journal of an interrupted update: it undoes the update, or completes it
// when only the versions were left, says so, and then runs as always. Names in the journal never
// lead it outside the game root. Also the pre-flight's disk-space check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "update/update_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kJournal[] = "UpdateBackup/Journal.txt";

class RecoveryTest : public UpdateTest {
 protected:
  void WriteJournal(const std::string& text) { game_.WriteTool(kJournal, text); }
  void WriteKept(int slot, const std::string& bytes) {
    game_.WriteTool("UpdateBackup/" + std::to_string(slot) + ".kept", bytes);
  }
  bool StatusShown(const std::string& utf8) const {
    return std::find(ui_.statuses.begin(), ui_.statuses.end(), Gbk(utf8)) != ui_.statuses.end();
  }
};

TEST_F(RecoveryTest, AnUpdateStoppedBeforeItsCommitIsUndone) {
  game_.Write("Game.exe", "new game");
  game_.Write("Game.exe.tmp", "half a game");
  game_.Write("New.dll", "new dll");
  const std::string oldPatch = game_.Read("Patch.dat");
  game_.Write("Patch.dat", "new pack");
  game_.Write("Patch.dat.merge-tmp", "half a pack");
  WriteJournal("MWJOURNAL1 125 125 -1 125\nF 0 1 Game.exe\nF 1 0 New.dll\nP 2 1 Patch.dat\n");
  WriteKept(0, "old game");
  WriteKept(2, oldPatch);
  const std::string server = game_.Read("Server.Ini");

  EXPECT_EQ(RunUpdate(), -1);  // and then the normal run: there is no package
  EXPECT_EQ(game_.Read("Game.exe"), "old game");
  EXPECT_EQ(game_.Read("Patch.dat"), oldPatch);
  EXPECT_FALSE(game_.Exists("New.dll"));
  EXPECT_FALSE(game_.Exists("Game.exe.tmp"));
  EXPECT_FALSE(game_.Exists("Patch.dat.merge-tmp"));
  EXPECT_EQ(game_.Read("Server.Ini"), server);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  EXPECT_TRUE(StatusShown("上次更新未完成, 已恢复更新前的游戏文件."));
}

TEST_F(RecoveryTest, AnUpdateStoppedAfterItsCommitIsCompleted) {
  game_.Write("Run.dad", "new run");
  WriteJournal("MWJOURNAL1 125 125 -1 -1\nF 0 1 Run.dad\nC\n");
  WriteKept(0, "old run");
  game_.WritePackage(127, {}, {""});

  EXPECT_EQ(RunUpdate(), -3);
  EXPECT_EQ(game_.Read("Run.dad"), "new run");
  EXPECT_EQ(game_.Read("Server.Ini"), ServerIni(125, 7, 8, 125) + "\r\n");
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  EXPECT_TRUE(StatusShown("上次更新未完成, 已完成更新, 当前版本为:125."));
  // The version check that follows reads what the recovery wrote, and names it.
  EXPECT_EQ(ui_.boxes.front(), Gbk("无法应用该升级包, 当前版本不匹配（当前版本：0125）!"));
}

// The versions an earlier tool left to write after its commit go into a "Server.Ini" made anew
// when it is missing; the keys they do not name are missing too, and the version check says so.
TEST_F(RecoveryTest, ACompletedUpdateCreatesAMissingServerIni) {
  std::remove((game_.dir().path() + "/Server.Ini").c_str());
  game_.Write("Run.dad", "new run");
  WriteJournal("MWJOURNAL1 125 125 -1 -1\nF 0 1 Run.dad\nC\n");
  WriteKept(0, "old run");
  GameFolder::Tree expected = game_.Snapshot();
  expected["Server.Ini"] = "[Environment]\r\nUpdate Version=125\r\nUpdate AppeVer=125\r\n\r\n";

  EXPECT_EQ(RunUpdate(), 1);
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kVersionCheckFailed);
  EXPECT_EQ(game_.Snapshot(), expected);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  const std::vector<std::string> events = {
      "range 0 100",
      "pos 0",
      Status("正在验证版本信息..."),
      Status("上次更新未完成, 已完成更新, 当前版本为:125."),
      Box("从Server.Ini读取版本信息失败!"),
      Status("无法验证客户端版本信息！"),
      "result failed",
  };
  EXPECT_EQ(ui_.events, events);
}

// A "Server.Ini" that can be neither read nor made: the journal stays for the next start.
TEST_F(RecoveryTest, AServerIniThatCannotBeMadeLeavesTheJournal) {
  std::remove((game_.dir().path() + "/Server.Ini").c_str());
  game_.Write("Run.dad", "new run");
  const std::string journal = "MWJOURNAL1 125 125 -1 -1\nF 0 1 Run.dad\nC\n";
  WriteJournal(journal);
  WriteKept(0, "old run");
  const GameFolder::Tree before = game_.Snapshot();
  env_.refuseOpen = [](const char* path) { return NamesFile(path, "Server.Ini"); };

  EXPECT_EQ(RunUpdate(), 1);
  env_.refuseOpen = nullptr;
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kVersionCheckFailed);
  EXPECT_EQ(game_.Snapshot(), before);
  EXPECT_EQ(game_.ReadTool(kJournal), journal);
  const std::vector<std::string> events = {
      "range 0 100",
      "pos 0",
      Status("正在验证版本信息..."),
      "plain box |" + Gbk("打不开文件写入"),
      Status("上次更新未完成, 无法恢复游戏文件！"),
      "result failed",
  };
  EXPECT_EQ(ui_.events, events);
}

// The fault of the earlier versions, whose record lived in the tool folder: an update killed in
// tool folder A, the package applied from tool folder B, then the tool started in A again. Its
// record must not put back the files of 124 under the versions of 125.
TEST_F(RecoveryTest, ARecordOfTheEarlierVersionIsNotReplayedOverAGameThatMovedOn) {
  const struct {
    const char* label;
    std::string journal;
    std::string server;
  } cases[] = {
      {"killed before the versions", "MWJOURNAL2 125 125 -1 -1\nF 0 1 Run.dad\nD 0\n",
       ServerIni(125, 7, 8, 125) + "\r\n"},
      {"committed before the versions", "MWJOURNAL1 125 125 -1 -1\nF 0 1 Run.dad\nC\n",
       ServerIni(126, 7, 8, 126) + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    game_.Write("Run.dad", "run of a later version");
    game_.Write("Server.Ini", c.server);
    WriteJournal(c.journal);
    WriteKept(0, "run of 124");
    const GameFolder::Tree after = game_.Snapshot();
    RestartTool();
    EXPECT_EQ(game_.Snapshot(), after);
    EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
    EXPECT_TRUE(
        StatusShown("上次未完成的更新记录已过期（游戏已由其他程序更新）， 记录已作废， "
                    "游戏文件没有被改动。"));
  }
}

TEST_F(RecoveryTest, AfterAnUndoThePackageStillThereIsAppliedAgain) {
  game_.Write("Game.exe", "half-way game");
  WriteJournal("MWJOURNAL1 125 -1 -1 125\nF 0 1 Game.exe\n");
  WriteKept(0, "old game");
  game_.WritePackage(125, RootMembers(125, {"Game.exe"}, {{"Game.exe", "new game"}}));

  EXPECT_EQ(RunUpdate(), 0);
  EXPECT_TRUE(StatusShown("上次更新未完成, 已恢复更新前的游戏文件."));
  EXPECT_EQ(game_.Read("Game.exe"), "new game");
  // The package was applied over the game as it was before: 124, raised to 125.
  EXPECT_EQ(game_.Read("Server.Ini"), ServerIni(125, 125, 8, 9) + "\r\n");
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
}

TEST_F(RecoveryTest, ALineCutShortWasAStepNotTaken) {
  game_.Write("New.dll", "new dll");
  game_.Write("Other.dll", "the player's own");
  WriteJournal("MWJOURNAL1 125 -1 -1 125\nF 0 0 New.dll\nF 1 0 Other.d");
  EXPECT_EQ(RunUpdate(), -1);
  EXPECT_FALSE(game_.Exists("New.dll"));
  EXPECT_EQ(game_.Read("Other.dll"), "the player's own");
}

// Names that would reach outside the game root end the journal's reading there: nothing they
// name is touched, whatever comes after them.
TEST_F(RecoveryTest, ARecordNamingFilesOutsideTheGameRootIsNotOurs) {
  const fs::path root = game_.dir().path();
  const std::string outside = root.filename().string() + "-outside.txt";
  const fs::path outsidePath = root.parent_path() / outside;
  const std::vector<std::string> names = {
      "..\\" + outside,
      "../" + outside,
      "data\\..\\..\\" + outside,
      (root.parent_path() / outside).string(),
      "\\" + outside,
      "C:\\" + outside,
      ". .\\" + outside,
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    { std::ofstream(outsidePath) << "not the game's"; }
    game_.Write("New.dll", "new dll");
    WriteJournal("MWJOURNAL1 125 -1 -1 125\nF 0 0 New.dll\nF 1 0 " + name + "\nF 2 0 " + name +
                 "\n");
    const UpdateWorker::Outcome outcome = RestartTool();
    // A record that names a file outside the game is none of ours: nothing it names is touched.
    EXPECT_EQ(outcome, UpdateWorker::Outcome::kVersionCheckFailed);
    EXPECT_EQ(game_.Read("../" + outside), "not the game's");
    EXPECT_EQ(game_.Read("New.dll"), "new dll");
    EXPECT_TRUE(game_.ToolExists(kJournal));
  }
  fs::remove(outsidePath);
}

// A merge that cannot write its new pack comes after the root files were replaced: they are put
// back, on the disk with its hard links.
TEST_F(RecoveryTest, AFailedMergeTakesTheRootFilesBack) {
  game_.Write("Game.exe", "old game");
  game_.WritePackage(125, Join(RootMembers(125, {"Game.exe", "New.dll"},
                                           {{"Game.exe", "new game"}, {"New.dll", "new dll"}}),
                               PatchMembers(125, {{"data\\old.txt", "replaced"}})));
  const std::string patch = game_.Read("Patch.dat");
  const std::string server = game_.Read("Server.Ini");
  env_.refuseOpen = [](const char* path) {
    return std::string(path).find(".merge-tmp") != std::string::npos;
  };
  EXPECT_EQ(RunUpdate(), -15);
  EXPECT_EQ(ui_.boxes.front(), Gbk("写入Patch.dat 失败！"));
  EXPECT_EQ(game_.Read("Game.exe"), "old game");
  EXPECT_FALSE(game_.Exists("New.dll"));
  EXPECT_EQ(game_.Read("Patch.dat"), patch);
  EXPECT_EQ(game_.Read("Server.Ini"), server);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
}

// The system reports a chosen free space on every volume.
// A disk with this much room, on a volume with or without hard links (FAT32, exFAT).
class SmallDiskEnv final : public EnvWrapper {
 public:
  SmallDiskEnv(Env* base, int64_t bytes, bool links)
      : EnvWrapper(base), bytes_(bytes), links_(links) {}
  int64_t FreeSpace(const char*) override { return bytes_; }
  bool HardLink(const char* existing, const char* link) override {
    return links_ && EnvWrapper::HardLink(existing, link);
  }

 private:
  int64_t bytes_;
  bool links_;
};

struct SpaceCase {
  const char* label;
  bool root;
  bool patch;
  int64_t free;
  int code;
  std::string message;  // empty: the update succeeds
  bool links = true;
  size_t oldGameBytes = 0;  // the size of the Game.exe in place; "old game" when 0
};

void PrintTo(const SpaceCase& c, std::ostream* out) { *out << c.label; }

class FreeSpaceTest : public UpdateTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(FreeSpaceTest, AFullDiskIsFoundBeforeAnythingChanges) {
  const SpaceCase& c = GetParam();
  GameFolder::Members members;
  if (c.root) members = RootMembers(125, {"Game.exe"}, {{"Game.exe", std::string(1 << 20, 'g')}});
  if (c.patch) members = Join(members, PatchMembers(125, {{"data\\old.txt", "replaced"}}));
  game_.WritePackage(125, members);
  game_.Write("Game.exe", c.oldGameBytes == 0 ? "old game" : std::string(c.oldGameBytes, 'o'));
  const GameFolder::Tree before = game_.Snapshot();
  SmallDiskEnv disk(&env_, c.free, c.links);
  ScopedEnv scoped(&disk);

  EXPECT_EQ(RunUpdate(), c.code);
  if (c.message.empty()) {
    EXPECT_TRUE(ui_.boxes.size() == 1u) << ::testing::PrintToString(ui_.boxes);
    return;
  }
  EXPECT_EQ(ui_.boxes.front(), Gbk(c.message));
  EXPECT_EQ(game_.Snapshot(), before);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeSpaceTest,
    ::testing::Values(
        SpaceCase{"RootFilesDoNotFit", true, true, 3 << 20, -14,
                  "游戏根目录所在磁盘空间不足（需要5.0 MB， 剩余3.0 MB）， 无法继续解压！"},
        // Nor does the merge in place, which needs the root files, the margin and a few bytes.
        SpaceCase{"NewPackDoesNotFit", true, true, 5 << 20, -15,
                  "游戏根目录所在磁盘空间不足（需要5.0 MB， 剩余5.0 MB）， 无法继续解压！"},
        // No room for a new "Patch.dat", but for the merge in place.
        SpaceCase{"OnlyTheMergeInPlaceFits", true, true, (5 << 20) + 4096, 0, ""},
        SpaceCase{"PackOnly", false, true, 1 << 20, -15,
                  "游戏根目录所在磁盘空间不足（需要4.0 MB， 剩余1.0 MB）， 无法继续解压！"},
        // The members are taken out into the tool's folder, on the same disk, first.
        SpaceCase{"MembersDoNotFit", true, true, 1 << 19, -13,
                  "游戏根目录所在磁盘空间不足（需要1.0 MB， 剩余0.5 MB）， 无法继续解压！"},
        SpaceCase{"EnoughRoom", true, true, 6 << 20, 0, ""},
        SpaceCase{"SystemWillNotTell", true, true, -1, 0, ""},
        // Without hard links every file replaced is kept as a copy, and that takes room too.
        SpaceCase{"KeptByLinks", true, true, 6 << 20, 0, "", true, 2 << 20},
        SpaceCase{"KeptAsCopies", true, true, 6 << 20, -14,
                  "游戏根目录所在磁盘空间不足（需要7.0 MB， 剩余6.0 MB）， 无法继续解压！", false,
                  2 << 20}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.label); });

}  // namespace
