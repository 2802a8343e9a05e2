// The record of an unfinished update in the game root: what a start makes of its lines (sealed,
// torn, damaged), of a game that has moved on since, and of a file it cannot put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "platform/native_names.h"
#include "update/sealed_line.h"
#include "update/update_fixture.h"
#include "update/update_journal.h"

namespace {

namespace fs = std::filesystem;
using Tree = GameFolder::Tree;

constexpr char kRecord[] = "MendwellRecord/Journal.txt";
constexpr char kHeader[] = "MWJOURNAL3 125 -1 -1 125 124";

std::string Sealed(const std::vector<std::string>& texts) {
  std::string record;
  for (const std::string& text : texts) record += SealLine(text);
  return record;
}

class GameRecordTest : public UpdateTest {
 protected:
  // The game as an update to 125 left it when it was killed: Game.exe replaced (its old bytes
  // kept as step 0), New.dll made.
  void HalfUpdate() {
    game_.Write("Game.exe", "new game");
    game_.Write("New.dll", "new dll");
    game_.Write("MendwellRecord/0.kept", "old game");
  }
  void WriteRecord(const std::string& bytes) { game_.Write(kRecord, bytes); }
  bool StatusShown(const std::string& utf8) const {
    return std::find(ui_.statuses.begin(), ui_.statuses.end(), Gbk(utf8)) != ui_.statuses.end();
  }
  // The game before the killed update, with what the test sets on top.
  Tree OldGame() {
    Tree tree = game_.Snapshot();
    for (auto it = tree.begin(); it != tree.end();) {
      it = it->first.rfind("MendwellRecord/", 0) == 0 ? tree.erase(it) : std::next(it);
    }
    tree["Game.exe"] = "old game";
    tree.erase("New.dll");
    return tree;
  }
};

// Each record is read line by line: a torn last line was a step not taken, a damaged line with
// more after it leaves the record alone, and only sealed lines of a header of ours count.
TEST_F(GameRecordTest, EachLineCountsOnlyAsItWasSealed) {
  const std::string stepsTaken = Sealed({kHeader, "F 0 1 Game.exe", "D 0", "F 1 0 New.dll", "D 1"});
  std::string damagedStep = SealLine("F 0 1 Game.exe");
  damagedStep[12] ^= 0x01;
  enum Expect { kRolledBack, kRolledBackButNewDll, kDamaged, kForeign };
  const struct {
    const char* label;
    std::string record;
    Expect expect;
  } cases[] = {
      {"whole", stepsTaken, kRolledBack},
      {"a step begun, its done line torn", stepsTaken + SealLine("F 2 0 Other.dll").substr(0, 9),
       kRolledBack},
      {"the last step's line torn",
       Sealed({kHeader, "F 0 1 Game.exe", "D 0"}) + "1234ABCD F 1 0 New", kRolledBackButNewDll},
      {"the last line failing its checksum",
       Sealed({kHeader, "F 0 1 Game.exe", "D 0"}) + "00000000 F 1 0 New.dll\n",
       kRolledBackButNewDll},
      {"zeros a power cut left at the end",
       Sealed({kHeader, "F 0 1 Game.exe", "D 0"}) + std::string(24, '\0'), kRolledBackButNewDll},
      {"a damaged line with more after it",
       SealLine(kHeader) + damagedStep + Sealed({"D 0", "F 1 0 New.dll", "D 1"}), kDamaged},
      {"lines without seals", "MWJOURNAL3 125 -1 -1 125 124\nF 0 1 Game.exe\nD 0\n", kForeign},
      {"a sealed step into the record's own folder",
       Sealed({kHeader, "F 0 1 Game.exe", "D 0", "F 1 0 mendwellrecord\\0.kept"}), kForeign},
      {"a sealed step outside the game", Sealed({kHeader, "F 0 1 ..\\Game.exe"}), kForeign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(game_.dir().path() + "/MendwellRecord");
    HalfUpdate();
    WriteRecord(c.record);
    const Tree before = game_.Snapshot();
    Tree expected = OldGame();
    if (c.expect == kRolledBackButNewDll) expected["New.dll"] = "new dll";
    const UpdateWorker::Outcome outcome = RestartTool();
    if (c.expect == kRolledBack || c.expect == kRolledBackButNewDll) {
      EXPECT_EQ(game_.Snapshot(), expected);
      EXPECT_FALSE(game_.Exists("MendwellRecord"));
      EXPECT_TRUE(StatusShown("上次更新未完成, 已恢复更新前的游戏文件."));
      continue;
    }
    EXPECT_EQ(outcome, UpdateWorker::Outcome::kVersionCheckFailed);
    EXPECT_EQ(game_.Snapshot(), before);
    const std::string message =
        c.expect == kDamaged
            ? "MendwellRecord\\Journal.txt已损坏， 无法恢复游戏文件！ 请修复或重新安装游戏， "
              "然后删除该记录。"
            : "MendwellRecord\\Journal.txt不是本程序写下的更新记录, 游戏文件没有被改动。 "
              "请删除它, 然后重新运行本程序。";
    EXPECT_EQ(ui_.boxes,
              std::vector<std::string>{Gbk(c.expect == kDamaged ? "更新记录" : "") + Gbk(message)});
  }
}

// A record is replayed only over the game its update left. Another program that updated the game
// since (the game's own updater, an earlier version of this tool from another tool folder) has
// written "Server.Ini": the record then changes nothing and is dropped. A record whose own step
// wrote "Server.Ini" is put back as always.
TEST_F(GameRecordTest, ARecordIsReplayedOnlyOverTheGameItLeft) {
  const std::string oldServer = game_.Read("Server.Ini");
  const std::string newServer = ServerIni(125, 125, 8, 9) + "\r\n";
  const struct {
    const char* label;
    std::string record;
    bool serverStepKept;  // the record kept the old "Server.Ini" as step 2
    bool replayed;
  } cases[] = {
      {"the game moved on", Sealed({kHeader, "F 0 1 Game.exe", "D 0", "F 1 0 New.dll", "D 1"}),
       false, false},
      {"its own step wrote the versions",
       Sealed({kHeader, "F 0 1 Game.exe", "D 0", "F 1 0 New.dll", "D 1", "F 2 1 Server.Ini"}), true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    game_.Write("Server.Ini", oldServer);
    fs::remove_all(game_.dir().path() + "/MendwellRecord");
    const Tree old = OldGame();
    HalfUpdate();
    game_.Write("Server.Ini", newServer);
    if (c.serverStepKept) game_.Write("MendwellRecord/2.kept", oldServer);
    WriteRecord(c.record);
    Tree expected = game_.Snapshot();
    expected.erase(kRecord);
    expected.erase("MendwellRecord/0.kept");
    expected.erase("MendwellRecord/2.kept");
    if (c.replayed) expected = old;
    RestartTool();
    EXPECT_EQ(game_.Snapshot(), expected);
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    EXPECT_EQ(StatusShown("上次未完成的更新记录已过期（游戏已由其他程序更新）， 记录已作废， "
                          "游戏文件没有被改动。"),
              !c.replayed);
  }
}

TEST_F(GameRecordTest, AFolderDeletedSinceIsMadeAgainToPutItsFileBack) {
  game_.Write("MendwellRecord/0.kept", "old conf");
  WriteRecord(Sealed({kHeader, "F 0 1 Data\\Sub\\Conf.TXT", "D 0"}));
  Tree expected = game_.Snapshot();
  expected.erase(kRecord);
  expected.erase("MendwellRecord/0.kept");
  expected["Data/Sub/Conf.TXT"] = "old conf";

  EXPECT_EQ(RunUpdate(), -1);  // then the usual run: there is no package
  EXPECT_EQ(game_.Snapshot(), expected);
  EXPECT_FALSE(game_.Exists("MendwellRecord"));
  EXPECT_TRUE(StatusShown("上次更新未完成, 已恢复更新前的游戏文件."));
}

// A folder this account may not write (the killed update was started by another account, say):
// closing programs would not help, and the player is told what would.
TEST_F(GameRecordTest, AFolderThisAccountMayNotWriteIsToldApartFromAHeldFile) {
  game_.Write("Data/Conf.TXT", "new conf");
  game_.Write("MendwellRecord/0.kept", "old conf");
  WriteRecord(Sealed({kHeader, "F 0 1 Data\\Conf.TXT", "D 0"}));
  const Tree before = game_.Snapshot();
  env_.denyWrite = [](const char* path) {
    const std::string text = path;
    return text.find("/Data/") != std::string::npos || text.find("\\Data\\") != std::string::npos;
  };

  EXPECT_EQ(RunUpdate(), 1);
  EXPECT_EQ(ui_.boxes, std::vector<std::string>{
                           Gbk("没有权限恢复游戏文件Data\\Conf.TXT！ "
                               "请用有权写入游戏目录的帐户（如管理员）重新运行本程序完成恢复。")});
  EXPECT_TRUE(StatusShown("上次更新未完成, 无法恢复游戏文件！"));
  EXPECT_EQ(game_.Snapshot(), before);

  // With the rights, the next start puts it back.
  env_.denyWrite = nullptr;
  ui_ = RecordingUpdateUi();
  EXPECT_EQ(RunUpdate(), -1);
  EXPECT_EQ(game_.Read("Data/Conf.TXT"), "old conf");
  EXPECT_FALSE(game_.Exists("MendwellRecord"));
}

// No update takes more steps than the record allows: a longer record is refused at once, its
// steps untouched.
TEST_F(GameRecordTest, ARecordOfMoreStepsThanAnyUpdateTakesIsNotOurs) {
  std::string record = SealLine(kHeader);
  for (int i = 0; i <= UpdateJournal::kMaxSteps; ++i)
    record += SealLine("F " + std::to_string(i) + " 0 f");
  WriteRecord(record);
  game_.Write("f", "the player's own");
  const Tree before = game_.Snapshot();

  EXPECT_EQ(RunUpdate(), 1);
  EXPECT_EQ(game_.Snapshot(), before);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].find(Gbk("不是本程序写下的更新记录")), 26u);
}

// A game on a file system without locks (a network share without them) is updated: the start-up
// guard still keeps the copies of one machine apart.
TEST_F(GameRecordTest, AGameRootWithoutLocksIsUpdated) {
  game_.WritePackage(125, RootMembers(125, {"Game.exe"}, {{"Game.exe", "new game"}}));
  env_.locksUnavailable = true;
  EXPECT_EQ(RunUpdate(), 0);
  ExpectSucceeded();
  EXPECT_EQ(game_.Read("Game.exe"), "new game");
}

// A record with a long name: the box names it by its end and keeps its advice whole.
TEST_F(GameRecordTest, TheBoxOfAForeignRecordKeepsItsAdviceWhole) {
  const std::string tool(200, 't');
  game_.Write(tool + "/UpdateBackup/Journal.txt", "not ours\n");
  EXPECT_EQ(RestartTool(SystemPathFromNative(game_.dir().path() + "/" + tool)),
            UpdateWorker::Outcome::kVersionCheckFailed);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  const std::string& box = ui_.boxes[0];
  const std::string advice =
      Gbk("\\UpdateBackup\\Journal.txt不是本程序写下的更新记录, 游戏文件没有被改动。 请删除它, "
          "然后重新运行本程序。");
  EXPECT_EQ(box.rfind("...", 0), 0u) << box;
  ASSERT_GE(box.size(), advice.size());
  EXPECT_EQ(box.substr(box.size() - advice.size()), advice);
  EXPECT_LE(box.size(), 255u);
}

}  // namespace

namespace {

// A root file of a long name is written to a short temporary name beside it: a start after a
// kill in the middle of that write removes it too.
TEST_F(GameRecordTest, TheShortTemporaryFileOfALongNameGoesWithTheRestore) {
  const std::string name = std::string(80, 'L') + ".dll";
  const std::string temporary =
      FileReplacement::TemporaryPathFor(name, FileReplacement::kDefaultSuffix);
  ASSERT_NE(temporary, name + FileReplacement::kDefaultSuffix);
  const Tree before = game_.Snapshot();
  game_.Write(temporary, "half a file");
  WriteRecord(Sealed({kHeader, "F 0 0 " + name}));

  EXPECT_EQ(RunUpdate(), -1);
  EXPECT_EQ(game_.Snapshot(), before);
  EXPECT_FALSE(game_.Exists("MendwellRecord"));
}

}  // namespace
