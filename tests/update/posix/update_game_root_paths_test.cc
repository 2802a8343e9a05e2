// Updates in game roots of every name and length the system takes: folder names whose GBK
// characters end in the byte of '\' (淺 is 9C 5C, 禱 B6 5C, 乗 81 5C), names GBK cannot write (the
// system gives those in their marked form), and paths up to the system's own limits. The same
// package must turn the same tree into the same tree, whatever the game root is called.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using SetUp = std::function<void(GameFolder&, SleepRecordingEnv&)>;

// What an update in a fresh game root came to: its code, its boxes and the whole game tree before
// and after it (the tool's folder left out).
struct RunResult {
  int code = 0;
  std::vector<std::string> boxes;
  GameFolder::Tree before;
  GameFolder::Tree after;
  bool journalLeft = false;
};

RunResult UpdateIn(const std::string& rootName, const SetUp& setUp) {
  GameFolder game(rootName);
  SleepRecordingEnv env;
  ScopedEnv scopedEnv(&env);
  setUp(game, env);
  RunResult run;
  run.before = game.Snapshot();
  game.EnterTool();
  RecordingUpdateUi ui;
  UpdateWorker worker(game.SystemToolPath());
  worker.SetUi(&ui);
  worker.SetFolderCleanup(&RecordCleanup);
  worker.Run();
  run.code =
      worker.outcome() == UpdateWorker::Outcome::kVersionCheckFailed ? 1 : worker.resultCode();
  env.refuseOpen = nullptr;
  run.boxes = ui.boxes;
  run.after = game.Snapshot();
  run.journalLeft = game.Exists("MendwellRecord");
  return run;
}

// Root files in the game root and in a folder of GBK names, and pack entries of both kinds.
void BringPackage(GameFolder& game, SleepRecordingEnv&) {
  game.Write("Game.exe", "old game");
  game.Write("淺/禱.txt", "old prayer");
  const std::string prayer = Gbk("淺\\禱.txt");
  const std::string vehicle = Gbk("淺\\乗.txt");
  const Members root =
      RootMembers(125, {"Game.exe", prayer, vehicle},
                  {{"Game.exe", "new game"}, {prayer, "new prayer"}, {vehicle, "new vehicle"}});
  const Members patch =
      PatchMembers(125, {{"data\\old.txt", "replaced"}, {Gbk("data\\淺.txt"), "added"}});
  game.WritePackage(125, Join(root, patch));
}

// The same package, with "Server.Ini" refused at the last step: everything goes back.
void BringPackageVersionsRefused(GameFolder& game, SleepRecordingEnv& env) {
  BringPackage(game, env);
  env.refuseOpen = [](const char* path) { return NamesFile(path, "Server.Ini.tmp"); };
}

struct RootCase {
  const char* label;
  const char* rootName;  // below the temporary folder, UTF-8
};

void PrintTo(const RootCase& c, std::ostream* out) { *out << c.label; }

class GameRootNameTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(GameRootNameTest, AnUpdateLeavesTheTreeItLeavesInAPlainRoot) {
  const RunResult plain = UpdateIn("Game", &BringPackage);
  ASSERT_EQ(plain.code, 0) << ::testing::PrintToString(plain.boxes);
  EXPECT_EQ(plain.after.at("Game.exe"), "new game");
  EXPECT_EQ(plain.after.at("淺/禱.txt"), "new prayer");
  EXPECT_EQ(plain.after.at("淺/乗.txt"), "new vehicle");
  EXPECT_NE(plain.after.at("Patch.dat"), plain.before.at("Patch.dat"));

  const RunResult named = UpdateIn(GetParam().rootName, &BringPackage);
  EXPECT_EQ(named.code, 0);
  EXPECT_EQ(named.boxes, std::vector<std::string>{Gbk("更新成功！")});
  EXPECT_EQ(named.before, plain.before);
  EXPECT_EQ(named.after, plain.after);
  EXPECT_FALSE(named.journalLeft);
}

TEST_P(GameRootNameTest, AFailedUpdatePutsEveryFileBack) {
  const RunResult named = UpdateIn(GetParam().rootName, &BringPackageVersionsRefused);
  EXPECT_EQ(named.code, -16);
  EXPECT_EQ(named.boxes,
            (std::vector<std::string>{Gbk("写入Server.Ini 失败！"), Gbk("更新失败！")}));
  EXPECT_EQ(named.after, named.before);
  EXPECT_FALSE(named.journalLeft);
}

INSTANTIATE_TEST_SUITE_P(Roots, GameRootNameTest,
                         ::testing::Values(RootCase{"SecondByteBackslash", "游戏/淺水 Online"},
                                           RootCase{"EndsInSecondByteBackslash", "游戏/禱乗淺"},
                                           RootCase{"BelowANameGbkCannotWrite", "jörg/淺水 Online"},
                                           RootCase{"ANameGbkCannotWrite", "淺水 jörg"}),
                         [](const ::testing::TestParamInfo<RootCase>& info) {
                           return std::string(info.param.label);
                         });

// A game root whose own path is about 3,800 bytes: folders of 250 bytes, 15 deep.
std::string DeepRootName() {
  std::string name;
  for (int i = 0; i < 15; ++i) name += (i == 0 ? "" : "/") + std::string(250, 'a' + i);
  return name;
}

struct LengthCase {
  const char* label;
  bool deepRoot;
  // The full length of the root file's path in bytes; 0 for the root and the file's name alone.
  size_t length;
  // The length of the file's own name; 0 for up to 200 bytes.
  size_t nameLength;
  bool fits;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.label; }

class RootFileLengthTest : public UpdateTest, public ::testing::WithParamInterface<LengthCase> {
 protected:
  RootFileLengthTest() : UpdateTest(GetParam().deepRoot ? DeepRootName() : "Game") {}

  // A name below the game root ('\' separated) whose full path has the case's length: folders of
  // up to 200 bytes, made in the game root, and the file's name.
  std::string RootFileName() const {
    const LengthCase& c = GetParam();
    const std::string root = game_.RootPath().string();
    const size_t length = c.length != 0 ? c.length : root.size() + 1 + c.nameLength;
    const size_t rest = length - root.size() - 1;
    size_t last = c.nameLength != 0 ? c.nameLength : std::min<size_t>(rest, 200);
    if (rest - last == 1) --last;  // no room for a folder between two separators
    std::string name;
    std::filesystem::path folder = game_.RootPath();
    char letter = 'a';
    for (size_t left = rest - last; left > 0;) {
      const size_t part = std::min<size_t>(200, left - 1);
      const std::string component(part, letter++);
      folder /= component;
      name += component + "\\";
      left -= part + 1;
    }
    std::filesystem::create_directories(folder);
    return name + std::string(last - 4, 'f') + ".dll";
  }
};

TEST_P(RootFileLengthTest, AFileOfAnyLengthTheSystemTakesIsInstalledAndNoneIsCut) {
  const LengthCase& c = GetParam();
  const std::string name = RootFileName();
  game_.WritePackage(125, RootMembers(125, {name}, {{name, "long file"}}));
  const GameFolder::Tree before = game_.Snapshot();
  const int code = RunUpdate();
  if (!c.fits) {
    EXPECT_EQ(code, -14);
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0].rfind(Gbk("保存数据包Root_0125.dat中文件 ") + name.substr(0, 10), 0), 0u)
        << ui_.boxes[0];
    EXPECT_EQ(ui_.boxes[1], Gbk("更新失败！"));
    EXPECT_EQ(game_.Snapshot(), before);
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    return;
  }
  EXPECT_EQ(code, 0);
  ExpectSucceeded();
  GameFolder::Tree expected = before;
  std::string installed = name;
  for (char& ch : installed) ch = ch == '\\' ? '/' : ch;
  expected[installed] = "long file";
  expected["Server.Ini"] =
      "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=125\r\nUpdate ToolVer=8\r\n"
      "Update AppeVer=9\r\n\r\n";
  EXPECT_EQ(game_.Snapshot(), expected);
}

// Linux takes paths of up to 4,095 bytes and names of up to 255.
INSTANTIATE_TEST_SUITE_P(Lengths, RootFileLengthTest,
                         ::testing::Values(LengthCase{"Path250", false, 250, 0, true},
                                           LengthCase{"Path258", false, 258, 0, true},
                                           LengthCase{"Path4000", true, 4000, 0, true},
                                           LengthCase{"Path4095", true, 4095, 0, true},
                                           LengthCase{"Name251", false, 0, 251, true},
                                           LengthCase{"Name255", false, 0, 255, true},
                                           LengthCase{"PathOverTheLimit", true, 4096, 0, false},
                                           LengthCase{"NameOverTheLimit", false, 0, 256, false}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
