// Successful updates: the order of what the user sees, the version keys written, the files
// installed and the progress bar.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;

TEST_F(UpdateTest, EmptyFileListWritesOnlyTheVersionAndShowsEveryStepInOrder) {
  game_.WritePackage(125, {{"unused.txt", "x"}}, {""});
  EXPECT_EQ(RunUpdate(), 0);
  const std::vector<std::string> expected = {
      "range 0 100",
      "pos 0",
      Status("正在验证版本信息..."),
      Status("正在解压数据..."),
      "pos 10",
      Status("正在写入本地数据..."),
      "pos 20",
      "pos 100",
      Status("更新成功, 当前版本为:125."),
      "result ok",
      Box("更新成功！"),
      "close",
  };
  EXPECT_EQ(ui_.events, expected);
  EXPECT_EQ(env_.Sleeps(), (std::vector<int>{1000, 1000, 1000}));
  EXPECT_EQ(game_.Read("Server.Ini"),
            "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=7\r\nUpdate ToolVer=8\r\n"
            "Update AppeVer=9\r\n\r\n");
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kSucceeded);
  EXPECT_FALSE(worker_->busy());
}

// An installed version equal to the package's is no reason to refuse or skip the update: 125 over
// 125 still answers 0.
TEST_F(UpdateTest, PackageForTheInstalledVersionIsAppliedAgain) {
  game_.Write("Server.Ini", ServerIni(125, 7, 8, 9));
  game_.WritePackage(125, {}, {""});
  EXPECT_EQ(RunUpdate(), 0);
  // The empty line at the end is not in the file the test set up, so it shows that the versions
  // were really written back.
  EXPECT_EQ(game_.Read("Server.Ini"),
            "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=7\r\nUpdate ToolVer=8\r\n"
            "Update AppeVer=9\r\n\r\n");
}

// Which version keys a root list raises, and the "Server.Ini" that results.
struct KeyCase {
  // Also becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* label;
  // Lines of the root list, in order; an empty line or "." is a line without a file behind it.
  std::vector<std::string> lines;
  std::string serverIni;
};

// GoogleTest calls this to print the parameter, so a failure shows the label and not the raw bytes
// of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.label; }

class VersionKeyTest : public UpdateTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(VersionKeyTest, RootListRaisesOnlyItsKeys) {
  const KeyCase& c = GetParam();
  Members files;
  for (const std::string& line : c.lines) {
    // The list gets every line, but the pack gets a member only for lines that name a file.
    if (!line.empty() && line != ".") files.push_back({line, "bytes of " + line});
  }
  game_.WritePackage(125, RootMembers(125, c.lines, files));
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(game_.Read("Server.Ini"), c.serverIni);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VersionKeyTest,
    ::testing::Values(
        KeyCase{"RunDadThenEmptyLine",
                {"Run.dad", "", "Other.dll"},
                "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=7\r\nUpdate ToolVer=8\r\n"
                "Update AppeVer=125\r\n\r\n"},
        KeyCase{"Updater",
                {"Updater.exe"},
                "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=7\r\nUpdate ToolVer=125\r\n"
                "Update AppeVer=9\r\n\r\n"},
        KeyCase{"UpdaterOtherCase",
                {"updater.EXE"},
                "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=125\r\nUpdate ToolVer=8\r\n"
                "Update AppeVer=9\r\n\r\n"},
        KeyCase{
            "AllThree",
            {"Game.exe", ".", "Updater.exe", "Run.dad"},
            "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=125\r\nUpdate ToolVer=125\r\n"
            "Update AppeVer=125\r\n\r\n"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

TEST_F(UpdateTest, MissingKeysAreWrittenInTheirOrderAfterTheOthers) {
  // Keys the file does not hold yet are added at the end of the section in the write-back order.
  game_.Write("Server.Ini",
              "[Environment]\r\nUpdate RootVer=7\r\nUpdate Version=124\r\n"
              "Update ToolVer=8\r\nUpdate AppeVer=9\r\n[Other]\r\nA=1\r\n");
  game_.WritePackage(125, RootMembers(125, {"Run.dad", "Updater.exe", "Game.exe"},
                                      {{"Run.dad", "r"}, {"Updater.exe", "u"}, {"Game.exe", "g"}}));
  ASSERT_EQ(RunUpdate(), 0);
  // Each value is replaced where its key stands, so RootVer stays ahead of Version. The unrelated
  // section keeps its content, and each section comes out followed by an empty line.
  EXPECT_EQ(game_.Read("Server.Ini"),
            "[Environment]\r\nUpdate RootVer=125\r\nUpdate Version=125\r\nUpdate ToolVer=125\r\n"
            "Update AppeVer=125\r\n\r\n[Other]\r\nA=1\r\n\r\n");
}

// Covers a plain replacement, a target without write permission, a file in a subfolder and a name
// listed twice, where the second pass meets the file the first one has just installed.
TEST_F(UpdateTest, RootFilesAreInstalledIntoTheGameRootReplacingOldOnes) {
  game_.Write("Game.exe", "old game");
  game_.Write("bin/readonly.dll", "old dll");
  ASSERT_EQ(::chmod((game_.dir().path() + "/bin/readonly.dll").c_str(), 0444), 0);
  // Three full blocks and five bytes more, so the copy has to go through several blocks and a
  // short last one.
  const std::string big = std::string(3 * kPackBlockSize + 5, 'b');
  game_.WritePackage(
      125,
      RootMembers(
          125, {"Game.exe", "bin\\readonly.dll", "bin\\big.bin", "Game.exe"},
          {{"Game.exe", "new game"}, {"bin\\readonly.dll", "new dll"}, {"bin\\big.bin", big}}));
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(game_.Read("Game.exe"), "new game");
  EXPECT_EQ(game_.Read("bin/readonly.dll"), "new dll");
  EXPECT_EQ(game_.Read("bin/big.bin"), big);
  // The temporary file must not stay behind in the game root after the replacement.
  EXPECT_FALSE(game_.Exists("Game.exe.merge-tmp"));
}

// The game root is the tool folder's parent, named from the tool folder's path: the update never
// goes there, and works whatever the current directory is once the worker has named its folder.
TEST_F(UpdateTest, TheCurrentDirectoryIsNeverMoved) {
  game_.Write("Game.exe", "old game");
  game_.WritePackage(125, Join(RootMembers(125, {"Game.exe"}, {{"Game.exe", "new game"}}),
                               PatchMembers(125, {{"data\\old.txt", "replaced"}})));
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  const std::filesystem::path elsewhere = std::filesystem::current_path();
  // Where the process stands whenever the update waits or puts a file in place.
  std::vector<std::filesystem::path> seen;
  env_.onSleep = [&](int milliseconds) {
    if (milliseconds == 1000) seen.push_back(std::filesystem::current_path());
  };
  env_.afterRename = [&](const char*) { seen.push_back(std::filesystem::current_path()); };
  ASSERT_EQ(RunUpdate(), 0);
  ExpectSucceeded();
  EXPECT_EQ(game_.Read("Game.exe"), "new game");
  ASSERT_GE(seen.size(), 5u);  // three waits; "Game.exe", "Patch.dat" and "Server.Ini"
  for (const std::filesystem::path& place : seen) EXPECT_EQ(place, elsewhere);
}

// The bar after each root file, for lists of n files.
struct RootProgressCase {
  int files;
  // Several values are the exact sequence of positions; a single value is only the last position,
  // and the number of positions must then equal the number of files.
  std::vector<int> positions;
};

void PrintTo(const RootProgressCase& c, std::ostream* out) { *out << c.files << " files"; }

class RootProgressTest : public UpdateTest,
                         public ::testing::WithParamInterface<RootProgressCase> {};

TEST_P(RootProgressTest, BarMovesFromTwentyToForty) {
  const RootProgressCase& c = GetParam();
  std::vector<std::string> lines;
  Members files;
  for (int i = 0; i < c.files; ++i) {
    lines.push_back("file" + std::to_string(i) + ".txt");
    files.push_back({lines.back(), "content " + std::to_string(i)});
  }
  game_.WritePackage(125, RootMembers(125, lines, files));
  ASSERT_EQ(RunUpdate(), 0);
  std::vector<int> positions;
  // Keeps what lies between the 20 that precedes the root files and the success's 100. With four
  // files, 0, 10, 20, 25, 30, 35, 40, 100 becomes 25, 30, 35, 40. Without a 20 the result stays
  // empty and the checks below fail.
  for (size_t i = 0; i < ui_.positions.size(); ++i) {
    if (ui_.positions[i] == 20) {
      // Dropping the last element relies on at least one position following the 20, which the
      // final 100 provides.
      positions.assign(ui_.positions.begin() + static_cast<long>(i) + 1, ui_.positions.end() - 1);
      break;
    }
  }
  // Seventeen files take this branch: 17 positions are expected, the last being 39, so the bar
  // need not reach 40 before the final 100.
  if (c.positions.size() == 1) {
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), c.positions.front());
    EXPECT_EQ(positions.size(), static_cast<size_t>(c.files));
  } else {
    EXPECT_EQ(positions, c.positions);
  }
  EXPECT_EQ(ui_.positions.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(Counts, RootProgressTest,
                         ::testing::Values(RootProgressCase{4, {25, 30, 35, 40}},
                                           RootProgressCase{3, {26, 33, 40}},
                                           RootProgressCase{1, {40}}, RootProgressCase{17, {39}}));

TEST_F(UpdateTest, MergeFillsTheBarFromFortyToHundred) {
  // 120 entries in the merged pack: the two of "Patch.dat" and 118 new ones.
  Members entries;
  // With 120 entries each one is worth half a step: the first leaves the bar at 40, the second
  // brings 41 and the last brings 100, so no position is jumped over.
  for (int i = 0; i < 118; ++i)
    entries.push_back({"data\\new" + std::to_string(i) + ".txt", "n" + std::to_string(i)});
  game_.WritePackage(125, PatchMembers(125, entries));
  ASSERT_EQ(RunUpdate(), 0);
  // Starting at the merge's own status text leaves out the positions 0, 10 and 20 sent before it.
  const std::vector<std::string> merge = EventsFrom(Status("正在重组本地数据包, 请稍候..."));
  std::vector<int> positions;
  for (const std::string& event : merge) {
    // The prefix "pos " is four characters long, so "pos 41" yields 41.
    if (event.rfind("pos ", 0) == 0) positions.push_back(std::stoi(event.substr(4)));
  }
  // The first call lifts the bar to 40, then every call sets 40 + done * 60 / total; only a
  // position the bar does not show yet is sent, so each of 40 to 100 comes once, in order (the
  // success's 100 is shown already).
  std::vector<int> expected;
  for (int position = 40; position <= 100; ++position) expected.push_back(position);
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(ReadPackEntry("..\\Patch.dat", "data\\new117.txt"), "n117");
  EXPECT_EQ(ReadPackEntry("..\\Patch.dat", "data\\kept.txt"), "kept entry");
}

TEST_F(UpdateTest, FullPackageInstallsRootFilesMergesAndCleansUp) {
  const Members members =
      Join(RootMembers(125, {"Run.dad"}, {{"Run.dad", "new run"}}),
           PatchMembers(125, {{"data\\old.txt", "replaced"}, {"data\\added.txt", "added"}},
                        kCodecStore));
  game_.WritePackage(125, members);
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(game_.Read("Run.dad"), "new run");
  const std::string patch = "..\\Patch.dat";  // the run ends in the tool's folder
  EXPECT_EQ(ReadPackEntry(patch, "data\\old.txt"), "replaced");
  EXPECT_EQ(ReadPackEntry(patch, "data\\added.txt"), "added");
  EXPECT_EQ(ReadPackEntry(patch, "data\\kept.txt"), "kept entry");
  // Everything the update brought and took out is gone from the tool's folder.
  for (const char* name :
       {"ManualUpateVer.txt", "ManualUpdateFileList.txt", "ManualUpdate_0124_to_0125.mup",
        "Root_0125.pls", "Root_0125.dat", "Patch_0125.pls", "Patch_0125.dat"}) {
    EXPECT_FALSE(game_.ToolExists(name)) << name;
  }
  EXPECT_EQ(DeletedFromTool(),
            (std::vector<std::string>{"ManualUpateVer.txt", "ManualUpdate_0124_to_0125.mup",
                                      "ManualUpdateFileList.txt", "Root_0125.pls", "Root_0125.dat",
                                      "Patch_0125.pls", "Patch_0125.dat"}));
  EXPECT_EQ(game_.Read("Server.Ini"),
            "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=7\r\nUpdate ToolVer=8\r\n"
            "Update AppeVer=125\r\n\r\n");
}

TEST_F(UpdateTest, PackagesOfEveryCodecAreTakenApart) {
  const std::string text = std::string(70000, 'q') + "end";
  for (CodecType codec : {kCodecStore, kCodecLha, kCodecLzo, kCodecZlib}) {
    SCOPED_TRACE(codec);
    game_.Write("Server.Ini", ServerIni(124, 7, 8, 9));
    game_.WritePackage(125, RootMembers(125, {"note.txt"}, {{"note.txt", text}}),
                       {"Root_0125.pls", "Root_0125.dat"}, codec);
    // Each run starts from the tool's folder, as a fresh start of the tool would.
    game_.EnterTool();
    UpdateWorker worker(game_.SystemToolPath());
    worker.SetFolderCleanup(&RecordCleanup);
    worker.Run();
    EXPECT_EQ(worker.resultCode(), 0);
    EXPECT_EQ(game_.Read("note.txt"), text);
    game_.Write("note.txt", "");
  }
}

}  // namespace
