// The real mendwell program, run in game folders built for each case, with standard input and
// output that are no terminals: what it shows, its exit status and what it leaves behind.
#include <gtest/gtest.h>
// After the test framework: Xlib defines None as a macro.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/data_file.h"
#include "base/file_source.h"
#include "codec/codec.h"
#include "pack/pack_format.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"
#include "platform/env.h"
#include "support/base/temp_dir.h"
#include "support/platform/test_program.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMendwell[] = MW_MENDWELL_PATH;
constexpr char kServerIni[] =
    "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=3\r\nUpdate ToolVer=4\r\nUpdate "
    "AppeVer=5\r\n";
constexpr char kUpdateIni[] = "[Config]\r\nUpdateApp=Updater.exe\r\n";
constexpr char kPackage[] = "ManualUpdate_0124_to_0125.mup";
// The end of every update proper, failed or not, and the start of every successful one.
constexpr char kCaption[] = "OrvaneOnline更新程序";
constexpr char kFailedBox[] = "message [OrvaneOnline更新程序]: 更新失败！";
constexpr char kSucceededBox[] = "message [OrvaneOnline更新程序]: 更新成功！";
constexpr char kCannotVerify[] = "status: 无法验证客户端版本信息！";

// "Server.Ini" as the tool writes it back.
std::string ServerIni(int version, int rootVer, int toolVer, int appeVer) {
  return "[Environment]\r\nUpdate Version=" + std::to_string(version) +
         "\r\nUpdate RootVer=" + std::to_string(rootVer) +
         "\r\nUpdate ToolVer=" + std::to_string(toolVer) +
         "\r\nUpdate AppeVer=" + std::to_string(appeVer) + "\r\n\r\n";
}

struct Entry {
  std::string name;  // GBK
  std::string bytes;
};

std::string BuildPack(const char* magic, const std::vector<Entry>& entries) {
  PackWriter writer(kCodecZlib, magic);
  for (const Entry& entry : entries) writer.AddBytes(entry.name, entry.bytes);
  std::string error;
  std::string image = writer.Build(&error);
  EXPECT_FALSE(image.empty()) << error;
  return image;
}

// One game installation with an update package in its tool folder "tool".
struct Game {
  std::string serverIni = kServerIni;
  std::string updateIni = kUpdateIni;
  bool hasPatchDat = true;
  std::vector<Entry> rootFiles = {{"data/a.txt", "old a"}, {"Readme.txt", "old readme"}};
  std::vector<std::string> rootFolders = {"data", "\xE6\x9B\xB4\xE6\x96\xB0"};  // data, 更新

  const char* versionFile = "125";  // null: none
  const char* fileList = nullptr;   // null: the members' names, one per line
  bool hasFileList = true;
  const char* packageName = kPackage;  // null: none
  const char* packageBytes = nullptr;  // not null: the package is these bytes
  std::vector<Entry> members;
  bool copyExecutable = true;
  std::string toolFolder = "tool";      // below the root; UTF-8 as on the disk
  std::string executable = "mendwell";  // the copy's name
};

// The game's data pack before the update.
const std::vector<Entry> kGamePack = {{"data\\a.txt", "alpha"}, {"data\\b.txt", "beta"}};

std::vector<Entry> RootMembers(const std::string& list, const std::vector<Entry>& files) {
  return {{"Root_0125.pls", list}, {"Root_0125.dat", BuildPack(kPackMagicData, files)}};
}

std::vector<Entry> PatchMembers() {
  return {{"Patch_0125.pls", "data\\b.txt\r\ndata\\c.txt\r\n"},
          {"Patch_0125.dat",
           BuildPack(kPackMagicUpdate, {{"data\\b.txt", "beta v2"}, {"data\\c.txt", "gamma"}})}};
}

std::vector<Entry> Join(std::vector<Entry> a, const std::vector<Entry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void BuildGame(const fs::path& root, const Game& game) {
  const fs::path tool = root / game.toolFolder;
  fs::create_directories(tool);
  for (const std::string& folder : game.rootFolders) fs::create_directories(root / folder);
  WriteFile(root / "Server.Ini", game.serverIni);
  WriteFile(root / "Update.Ini", game.updateIni);
  for (const Entry& file : game.rootFiles) WriteFile(root / file.name, file.bytes);
  if (game.hasPatchDat) WriteFile(root / "Patch.dat", BuildPack(kPackMagicData, kGamePack));
  if (game.versionFile != nullptr) WriteFile(tool / "ManualUpateVer.txt", game.versionFile);
  std::string list;
  for (const Entry& member : game.members) list += member.name + "\r\n";
  if (game.hasFileList) {
    WriteFile(tool / "ManualUpdateFileList.txt", game.fileList != nullptr ? game.fileList : list);
  }
  if (game.packageName != nullptr) {
    WriteFile(tool / game.packageName, game.packageBytes != nullptr
                                           ? game.packageBytes
                                           : BuildPack(kPackMagicUpdate, game.members));
  }
  if (game.copyExecutable) fs::copy_file(kMendwell, tool / game.executable);
}

// The plain entry of a pack, read through the pack code.
std::string PackEntry(const fs::path& pack, const char* name) {
  fs::path previous = fs::current_path();
  fs::current_path(pack.parent_path());
  std::string plain = "<missing>";
  {
    PackList packs;
    if (packs.OpenPack(pack.filename().c_str(), 0) == 1) {
      SelectFileSource(kPackOnly);
      DataFile file;
      if (file.Open(name) == 1) {
        plain.assign(static_cast<size_t>(file.Size()), '\0');
        if (file.Read(plain.data(), file.Size()) != file.Size()) plain = "<short>";
      }
      SelectFileSource(kDiskThenPack);
    }
  }
  fs::current_path(previous);
  return plain;
}

// Each line of `expected` is a whole line of `output`, in this order.
::testing::AssertionResult HasLinesInOrder(const std::string& output,
                                           const std::vector<std::string>& expected) {
  std::istringstream in(output);
  std::string line;
  size_t next = 0;
  while (next < expected.size() && std::getline(in, line)) {
    if (line == expected[next]) ++next;
  }
  if (next == expected.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "line not found in order: \"" << expected[next] << "\"";
}

std::unique_ptr<TestProgram> Launch(const fs::path& folder, const fs::path& runtime,
                                    const std::string& program,
                                    const std::vector<std::string>& arguments = {},
                                    bool closedOutput = false) {
  fs::create_directories(runtime);
  TestProgram::Options options;
  options.program = program;
  options.arguments = arguments;
  options.folder = folder.string();
  options.outputFile = (folder.parent_path() / "output.txt").string();
  options.outputToClosedPipe = closedOutput;
  // No X display: no window is found. The lock lives in the case's own runtime folder, so that
  // cases run side by side and never meet a copy the developer runs.
  options.environment = {{"DISPLAY", ""}, {"XDG_RUNTIME_DIR", runtime.string()}};
  return std::make_unique<TestProgram>(options);
}

// Waits until the deferred clean-up has emptied the folder.
bool BecomesEmpty(const fs::path& folder, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!FilesIn(folder).empty()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct Case {
  const char* name;
  std::function<void(Game&)> setup;
  int exitStatus;
  std::vector<std::string> lines;  // whole output lines, in order
  std::string serverIni;           // empty: as before
  std::vector<Entry> rootAfter;    // files of the game root afterwards
  std::vector<Entry> packAfter;    // entries of "Patch.dat" afterwards; empty: bytes as before
  bool verified = true;            // the update proper ran: the tool folder ends up empty
};

std::vector<std::string> Failure(int code, std::vector<std::string> boxes) {
  std::vector<std::string> lines;
  for (const std::string& box : boxes)
    lines.push_back(std::string("message [") + kCaption + "]: " + box);
  lines.push_back("status: 更新失败, 错误代码" + std::to_string(code) + ".");
  lines.push_back(kFailedBox);
  return lines;
}

const std::vector<Entry> kRootUnchanged = {{"data/a.txt", "old a"}, {"Readme.txt", "old readme"}};
const std::vector<Entry> kMergedPack = {
    {"data\\a.txt", "alpha"}, {"data\\b.txt", "beta v2"}, {"data\\c.txt", "gamma"}};

std::vector<Case> Cases() {
  // A list of three root files: one new, one of the existing ones named in another letter case,
  // one with a GBK name whose second byte is the '\' byte (更新\乗.txt).
  const std::string threeRootFiles =
      "Readme.txt\r\nDATA\\A.TXT\r\n\xB8\xFC\xD0\xC2\\\x81\x5C.txt\r\n";
  const std::vector<Entry> threeRootEntries = {{"Readme.txt", "new readme"},
                                               {"DATA\\A.TXT", "new a"},
                                               {"\xB8\xFC\xD0\xC2\\\x81\x5C.txt", "gbk name"}};
  return {
      {"root files",
       [=](Game& g) { g.members = RootMembers(threeRootFiles, threeRootEntries); },
       0,
       {"status: 正在验证版本信息...", "status: 正在解压数据...", "progress: 10",
        "status: 正在写入本地数据...", "progress: 20", "progress: 26", "progress: 33",
        "progress: 40", "progress: 100", "status: 更新成功, 当前版本为:125.", kSucceededBox},
       ServerIni(125, 125, 4, 5),
       {{"Readme.txt", "new readme"},
        {"data/a.txt", "new a"},
        {"\xE6\x9B\xB4\xE6\x96\xB0/\xE4\xB9\x97.txt", "gbk name"}},
       {}},
      {"data pack",
       [](Game& g) { g.members = PatchMembers(); },
       0,
       {"progress: 20", "status: 正在重组本地数据包, 请稍候...", "progress: 100",
        "status: 更新成功, 当前版本为:125.", kSucceededBox},
       ServerIni(125, 3, 4, 5),
       kRootUnchanged,
       kMergedPack},
      {"root files and data pack, special names",
       [](Game& g) {
         g.members = Join(RootMembers("Run.dad\r\nUpdater.exe\r\n",
                                      {{"Run.dad", "run"}, {"Updater.exe", "upd"}}),
                          PatchMembers());
       },
       0,
       {"progress: 30", "progress: 40", "status: 正在重组本地数据包, 请稍候...", "progress: 100",
        kSucceededBox},
       ServerIni(125, 3, 125, 125),
       {{"Run.dad", "run"}, {"Updater.exe", "upd"}, {"Readme.txt", "old readme"}},
       kMergedPack},
      {"neither root files nor data pack",
       [](Game& g) { g.fileList = "\r\nRoot_0125.pls\r\n"; },
       0,
       {"progress: 20", "progress: 100", "status: 更新成功, 当前版本为:125.", kSucceededBox},
       ServerIni(125, 3, 4, 5),
       kRootUnchanged,
       {}},
      {"package for the installed version again",
       [](Game& g) {
         g.serverIni =
             "[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=3\r\nUpdate "
             "ToolVer=4\r\nUpdate AppeVer=5\r\n";
         g.members = {{"Other.txt", "x"}};
       },
       0,
       {kSucceededBox},
       ServerIni(125, 3, 4, 5),
       kRootUnchanged,
       {}},

      // The update's own result codes.
      {"-1 no version file",
       [](Game& g) { g.versionFile = nullptr; },
       1,
       Failure(-1, {"找不到更新包版本信息， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-2 version 0",
       [](Game& g) { g.versionFile = "0"; },
       1,
       Failure(-2, {"找不到更新包版本信息， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-3 version mismatch",
       [](Game& g) { g.versionFile = "127"; },
       1,
       Failure(-3, {"无法应用该升级包, 当前版本不匹配（当前版本：0124）!"}),
       "",
       kRootUnchanged,
       {}},
      {"-4 no package",
       [](Game& g) { g.packageName = nullptr; },
       1,
       Failure(-4, {"找不到更新包数据文件， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-5 no file list",
       [](Game& g) {
         g.members = PatchMembers();
         g.hasFileList = false;
       },
       1,
       Failure(-5, {"找不到更新包文件列表文件， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-11 package is no pack",
       [](Game& g) { g.packageBytes = "this is not a pack at all"; },
       1,
       Failure(-11, {"找不到更新包文件列表文件， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-12 member missing",
       [](Game& g) {
         g.members = PatchMembers();
         g.fileList = "Patch_0125.pls\r\nMissing.txt\r\n";
       },
       1,
       Failure(-12, {"更新包缺失文件Missing.txt， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-13 member outside the tool folder",
       [](Game& g) {
         g.members = {{"..\\Readme.txt", "evil"}};
       },
       1,
       Failure(-13, {"更新包提取文件..\\Readme.txt失败， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-13 member in a missing folder",
       [](Game& g) {
         g.members = {{"sub\\x.txt", "x"}};
       },
       1,
       Failure(-13, {"更新包提取文件sub\\x.txt失败， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},

      // Root-file installation (-14).
      {"-14 (-21) root data member missing",
       [](Game& g) {
         g.members = {RootMembers("Readme.txt\r\n", {{"Readme.txt", "r"}})[0]};
       },
       1,
       Failure(-14, {"更新包中根目录文件列表或数据文件缺失， 无法继续解压！"}),
       "",
       kRootUnchanged,
       {}},
      {"-14 (-23) root data is no pack",
       [](Game& g) {
         g.members = {{"Root_0125.pls", "Readme.txt\r\n"}, {"Root_0125.dat", "garbage"}};
       },
       1,
       Failure(-14, {"无法打开Root_0125.dat， 无法继续解压！"}),
       "",
       kRootUnchanged,
       {}},
      {"-14 (-24) root file not in the pack",
       [](Game& g) {
         g.members = RootMembers("Readme.txt\r\nNope.txt\r\n", {{"Readme.txt", "r"}});
       },
       1,
       Failure(-14, {"提取开数据包Root_0125.dat中文件 Nope.txt 失败！"}),
       "",
       kRootUnchanged,  // found before the first file is written
       {}},
      {"-14 (-25) root file in a missing folder",
       [](Game& g) {
         g.members = RootMembers("nodir\\x.txt\r\n", {{"nodir\\x.txt", "x"}});
       },
       1,
       Failure(-14, {"保存数据包Root_0125.dat中文件 nodir\\x.txt 失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-14 (-25) root file outside the game",
       [](Game& g) {
         g.members = RootMembers("..\\x.txt\r\n", {{"..\\x.txt", "x"}});
       },
       1,
       Failure(-14, {"保存数据包Root_0125.dat中文件 ..\\x.txt 失败！"}),
       "",
       kRootUnchanged,
       {}},

      // Data-pack rebuild (-15).
      {"-15 (-31) patch list member missing",
       [](Game& g) { g.members = {PatchMembers()[1]}; },
       1,
       Failure(-15, {"更新包文件列表或数据文件缺失， 无法继续解压！"}),
       "",
       kRootUnchanged,
       {}},
      {"-15 (-32) no Patch.dat",
       [](Game& g) {
         g.members = PatchMembers();
         g.hasPatchDat = false;
       },
       1,
       Failure(-15, {"游戏根目录下没有找到Patch.dat， 无法完成写入操作！"}),
       "",
       kRootUnchanged,
       {}},
      // A member of length 0 cannot be opened in the package at all.
      {"-12 empty member",
       [](Game& g) {
         g.members = {{"Patch_0125.pls", "x"}, {"Patch_0125.dat", ""}};
       },
       1,
       Failure(-12, {"更新包缺失文件Patch_0125.dat， 更新失败！"}),
       "",
       kRootUnchanged,
       {}},
      // A folder where the new pack would be written first.
      {"-15 (-37) Patch.dat cannot be written",
       [](Game& g) {
         g.members = PatchMembers();
         g.rootFolders.push_back("Patch.dat.merge-tmp");
       },
       1,
       Failure(-15, {"写入Patch.dat 失败！"}),
       "",
       kRootUnchanged,
       {}},
      {"-15 (-36) patch data is no pack",
       [](Game& g) {
         g.members = {{"Patch_0125.pls", "x"}, {"Patch_0125.dat", "not a pack"}};
       },
       1,
       Failure(-15, {"提取更新包文件 Patch_0125.dat 失败！"}),
       "",
       kRootUnchanged,
       {}},

      // The version check: nothing is changed or deleted, and the program ends.
      {"Server.Ini without a key",
       [](Game& g) {
         g.serverIni =
             "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=3\r\nUpdate ToolVer=4\r\n";
       },
       1,
       {"message [OrvaneOnline更新程序]: 从Server.Ini读取版本信息失败!", kCannotVerify},
       "",
       kRootUnchanged,
       {},
       false},
      {"Update.Ini without the updater's name",
       [](Game& g) { g.updateIni = "[Config]\r\nUpdateApp=\r\n"; },
       1,
       {"message [OrvaneOnline更新程序]: 读取Update.Ini失败！", kCannotVerify},
       "",
       kRootUnchanged,
       {},
       false},
  };
}

class MendwellTest : public ::testing::Test {
 protected:
  TempDir temp_;
};

TEST_F(MendwellTest, RunsTheUpdateAndShowsItsOutcome) {
  const std::vector<Case> cases = Cases();
  std::vector<fs::path> roots;
  std::vector<std::unique_ptr<TestProgram>> runs;
  // All cases run side by side: each spends most of its time in the program's fixed pauses.
  for (size_t i = 0; i < cases.size(); ++i) {
    const fs::path caseFolder = fs::path(temp_.path()) / ("case" + std::to_string(i));
    roots.push_back(caseFolder / "game");
    Game game;
    cases[i].setup(game);
    BuildGame(roots.back(), game);
    runs.push_back(Launch(roots.back() / "tool", caseFolder / "runtime", "./mendwell"));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path& root = roots[i];
    const int status = runs[i]->Wait(60000);
    if (status != c.exitStatus) {
      ADD_FAILURE() << "exit status " << status << ", expected " << c.exitStatus << "\n"
                    << runs[i]->Output();
      continue;
    }
    const std::string output = runs[i]->Output();
    Game game;
    c.setup(game);
    EXPECT_TRUE(output.rfind("OrvaneOnline 离线更新工具(V1.0)\nstatus: 请稍候...\n", 0) == 0)
        << output;
    EXPECT_TRUE(HasLinesInOrder(output, c.lines)) << output;
    EXPECT_EQ(ReadFile(root / "Server.Ini"), c.serverIni.empty() ? game.serverIni : c.serverIni);
    for (const Entry& file : c.rootAfter)
      EXPECT_EQ(ReadFile(root / file.name), file.bytes) << file.name;
    if (c.packAfter.empty()) {
      if (game.hasPatchDat) {
        EXPECT_TRUE(ReadFile(root / "Patch.dat") == BuildPack(kPackMagicData, kGamePack));
      }
    } else {
      for (const Entry& entry : c.packAfter) {
        EXPECT_EQ(PackEntry(root / "Patch.dat", entry.name.c_str()), entry.bytes) << entry.name;
      }
    }
    if (c.verified) {
      // The package, the unpacked members, the executable and the script itself are gone.
      EXPECT_TRUE(BecomesEmpty(root / "tool", 10000))
          << ::testing::PrintToString(FilesIn(root / "tool"));
    } else {
      std::vector<std::string> left = FilesIn(root / "tool");
      EXPECT_TRUE(std::find(left.begin(), left.end(), "mendwell") != left.end());
      EXPECT_TRUE(std::find(left.begin(), left.end(), kPackage) != left.end());
      EXPECT_TRUE(std::find(left.begin(), left.end(), "ClearUp.sh") == left.end());
    }
    EXPECT_FALSE(fs::exists(root / "x.txt"));
    EXPECT_FALSE(fs::exists(root.parent_path() / "x.txt"));
  }
}

// A game below folders whose names GBK cannot write, in a tool folder and under an executable
// name GBK may not write either: the update works as anywhere else, and the clean-up empties
// the tool's folder.
TEST_F(MendwellTest, UpdatesBelowFoldersGbkCannotName) {
  struct Place {
    const char* parents;  // below the case's folder
    const char* toolFolder;
    const char* executable;
  };
  const Place places[] = {
      {"Spiele-j\xC3\xB6rg", "tool", "mendwell"},  // jörg
      {"Stra\xC3\x9F"
       "e/\xEA\xB2\x8C\xEC\x9E\x84",
       "tool", "mendwell"},  // Straße/Hangul
      {"\xF0\x9F\x8E\xAE \xE6\x9B\xB4\xE6\x96\xB0", "Werkzeug-\xC3\xB6", "mendwell"},
      {"plain", "tool-\xC3\x9F", "mendwell-\xC3\xB6"},
  };
  const std::vector<Entry> rootFiles = {{"Readme.txt", "new readme"}, {"DATA\\A.TXT", "new a"}};
  std::vector<fs::path> roots;
  std::vector<Game> games;
  std::vector<std::unique_ptr<TestProgram>> runs;
  for (size_t i = 0; i < std::size(places); ++i) {
    const fs::path caseFolder = fs::path(temp_.path()) / ("case" + std::to_string(i));
    const std::string parents = places[i].parents;
    roots.push_back(caseFolder / fs::path(std::u8string(parents.begin(), parents.end())) / "game");
    Game game;
    game.members = Join(RootMembers("Readme.txt\r\nDATA\\A.TXT\r\n", rootFiles), PatchMembers());
    game.toolFolder = places[i].toolFolder;
    game.executable = places[i].executable;
    BuildGame(roots.back(), game);
    runs.push_back(
        Launch(roots.back() / game.toolFolder, caseFolder / "runtime", "./" + game.executable));
    games.push_back(game);
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(places[i].parents);
    const fs::path& root = roots[i];
    ASSERT_EQ(runs[i]->Wait(60000), 0) << runs[i]->Output();
    EXPECT_TRUE(
        HasLinesInOrder(runs[i]->Output(), {"status: 更新成功, 当前版本为:125.", kSucceededBox}))
        << runs[i]->Output();
    EXPECT_EQ(ReadFile(root / "Server.Ini"), ServerIni(125, 125, 4, 5));
    EXPECT_EQ(ReadFile(root / "Readme.txt"), "new readme");
    EXPECT_EQ(ReadFile(root / "data" / "a.txt"), "new a");
    for (const Entry& entry : kMergedPack)
      EXPECT_EQ(PackEntry(root / "Patch.dat", entry.name.c_str()), entry.bytes) << entry.name;
    const fs::path tool = root / games[i].toolFolder;
    EXPECT_TRUE(BecomesEmpty(tool, 10000)) << ::testing::PrintToString(FilesIn(tool));
  }
}

// Two copies in one game: the second, started while the first runs, is refused; of two started
// at the same moment exactly one runs.
TEST_F(MendwellTest, RefusesASecondCopy) {
  const fs::path runtime = fs::path(temp_.path()) / "runtime";
  const fs::path first = fs::path(temp_.path()) / "one" / "game";
  const fs::path second = fs::path(temp_.path()) / "two" / "game";
  Game game;
  game.members = PatchMembers();
  BuildGame(first, game);
  BuildGame(second, game);
  // Meanwhile, in other games with a lock of their own, four copies start at the same moment.
  const fs::path together = fs::path(temp_.path()) / "together";
  std::vector<std::unique_ptr<TestProgram>> copies;
  for (int i = 0; i < 4; ++i) {
    const fs::path root = together / std::to_string(i) / "game";
    BuildGame(root, game);
  }
  for (int i = 0; i < 4; ++i) {
    copies.push_back(
        Launch(together / std::to_string(i) / "game" / "tool", together / "runtime", "./mendwell"));
  }
  auto running = Launch(first / "tool", runtime, "./mendwell");
  ASSERT_TRUE(running->WaitForOutput("status: ", 10000));
  auto refused = Launch(second / "tool", runtime, "./mendwell");
  EXPECT_EQ(refused->Wait(30000), 2);
  EXPECT_EQ(refused->Output(), "message [错误]: 已经有一个更新程序正在运行！\n");
  EXPECT_EQ(ReadFile(second / "Server.Ini"), kServerIni);
  EXPECT_TRUE(fs::exists(second / "tool" / "mendwell"));
  EXPECT_TRUE(fs::exists(second / "tool" / kPackage));
  EXPECT_EQ(running->Wait(30000), 0) << running->Output();
  // Its lock went with the first process.
  const fs::path third = fs::path(temp_.path()) / "three" / "game";
  BuildGame(third, game);
  auto later = Launch(third / "tool", runtime, "./mendwell");
  EXPECT_EQ(later->Wait(30000), 0) << later->Output();

  int ran = 0;
  for (auto& copy : copies) {
    const int status = copy->Wait(30000);
    EXPECT_TRUE(status == 0 || status == 2) << status;
    ran += status == 0 ? 1 : 0;
  }
  EXPECT_EQ(ran, 1);
}

// The lock that keeps a second copy away belongs to the game root itself: whichever user starts
// the copy, with whatever runtime folder (one whose lock file is a dangling link, too), from
// whichever tool folder of the game, it finds the lock and changes nothing. The test holds the
// lock as a running copy would.
TEST_F(MendwellTest, OneUpdatePerGameWhoeverStartsIt) {
  const fs::path root = fs::path(temp_.path()) / "game";
  Game game;
  game.members = PatchMembers();
  BuildGame(root, game);
  game.toolFolder = "tool2";
  BuildGame(root, game);
  const fs::path deadRuntime = fs::path(temp_.path()) / "dead-runtime";
  fs::create_directories(deadRuntime);
  fs::create_symlink(fs::path(temp_.path()) / "nowhere",
                     deadRuntime / "Tamberlin_QRX_Mendwell_v1.lock");
  // Another account must be able to reach the game; its runtime folder is its own.
  for (const fs::path& folder : {fs::path(temp_.path()), root, root / "tool", root / "tool2"})
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  const fs::path otherRuntime = fs::path(temp_.path()) / "other-runtime";
  fs::create_directories(otherRuntime);
  fs::permissions(otherRuntime, fs::perms::all);

  std::unique_ptr<FolderLock> held;
  ASSERT_EQ(Env::Default()->LockFolder(root.string().c_str(), &held), FolderLockResult::kAcquired);
  const auto tree = [&] {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
      const std::string name = item.path().lexically_relative(root).generic_string();
      if (item.is_regular_file() && name != "output.txt") files[name] = ReadFile(item.path());
    }
    return files;
  };
  const auto before = tree();
  const struct {
    const char* label;
    const char* toolFolder;
    fs::path runtime;
    bool otherUser;
  } copies[] = {
      {"another runtime folder", "tool", fs::path(temp_.path()) / "runtime-a", false},
      {"a runtime lock that is a dangling link", "tool", deadRuntime, false},
      {"another tool folder of the game", "tool2", fs::path(temp_.path()) / "runtime-b", false},
      {"another user", "tool", otherRuntime, true},
  };
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.label);
    std::unique_ptr<TestProgram> run;
    if (copy.otherUser) {
      if (::geteuid() != 0) {
        std::printf("skipped \"%s\": only root can start a copy as another user\n", copy.label);
        continue;
      }
      run = Launch(root / copy.toolFolder, copy.runtime, "/usr/bin/setpriv",
                   {"--reuid=65534", "--regid=65534", "--clear-groups", "./mendwell"});
    } else {
      run = Launch(root / copy.toolFolder, copy.runtime, "./mendwell");
    }
    EXPECT_EQ(run->Wait(30000), 2) << run->Output();
    EXPECT_TRUE(HasLinesInOrder(run->Output(), {"message [错误]: 已经有一个更新程序正在运行！"}))
        << run->Output();
    EXPECT_EQ(tree(), before);
  }
  // Without the lock the same copy runs.
  held.reset();
  auto run = Launch(root / "tool2", fs::path(temp_.path()) / "runtime-b", "./mendwell");
  EXPECT_EQ(run->Wait(30000), 0) << run->Output();
  EXPECT_EQ(ReadFile(root / "Server.Ini"), ServerIni(125, 3, 4, 5));
}

// A game the account may not write (installed by another account): the terminal frontend names
// the game root and ends, with the game as it was and the package kept for another start. No
// elevation is offered. Root may write anything, so it runs the program as another account.
TEST_F(MendwellTest, AGameTheAccountMayNotWriteIsNamedAndKept) {
  const fs::path root = fs::path(temp_.path()) / "game";
  Game game;
  game.members = Join(RootMembers("data\\a.txt\r\n", {{"data\\a.txt", "new a"}}), PatchMembers());
  BuildGame(root, game);
  const fs::path runtime = fs::path(temp_.path()) / "runtime";
  fs::create_directories(runtime);
  // The account may unpack into its tool folder, nothing more.
  fs::permissions(root / "tool", fs::perms::all);
  fs::permissions(runtime, fs::perms::all);
  const auto tree = [&] {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
      const std::string name = item.path().lexically_relative(root).generic_string();
      if (item.is_regular_file() && name != "output.txt") files[name] = ReadFile(item.path());
    }
    return files;
  };
  const auto before = tree();
  std::unique_ptr<TestProgram> run;
  if (::geteuid() == 0) {
    for (const fs::path& folder : {fs::path(temp_.path()), root, root / "data"})
      fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                      fs::perm_options::add);
    run = Launch(root / "tool", runtime, "/usr/bin/setpriv",
                 {"--reuid=65534", "--regid=65534", "--clear-groups", "./mendwell"});
  } else {
    fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
    run = Launch(root / "tool", runtime, "./mendwell");
  }
  EXPECT_EQ(run->Wait(30000), 1) << run->Output();
  if (::geteuid() != 0) fs::permissions(root, fs::perms::owner_all);
  EXPECT_TRUE(HasLinesInOrder(
      run->Output(),
      {"message [OrvaneOnline更新程序]: 没有权限写入游戏根目录， 游戏文件没有被改动。 "
       "请用有权写入游戏目录的帐户（如管理员）重新运行本程序。",
       "status: 更新失败, 错误代码-18.", kFailedBox}))
      << run->Output();
  EXPECT_EQ(tree(), before);
  EXPECT_FALSE(fs::exists(root / "MendwellRecord"));
}

// Ctrl-C, and the loss of the terminal, are close requests. While the update proper runs they are
// refused and the update goes on; before that they end the program at once, with nothing changed.
// Output that nobody reads does not stop the update either.
TEST_F(MendwellTest, CloseRequestsGoThroughTheCloseGuard) {
  struct Run {
    const char* name;
    int signal;           // 0: none
    const char* waitFor;  // the output line after which the signal is sent
    bool closedOutput;
    int exitStatus;
  };
  // The window shows two seconds before the update proper begins; that is reported with
  // unpacking, and a pause of a second follows. Signals go out in the order of the table.
  const Run table[] = {
      {"Ctrl-C before the update proper", SIGINT, "status: 请稍候...\n", false, 130},
      {"Ctrl-C while busy", SIGINT, "status: 正在解压数据...\n", false, 0},
      {"hang-up while busy", SIGHUP, "status: 正在解压数据...\n", false, 0},
      {"output into a closed pipe", 0, nullptr, true, 0},
  };
  Game game;
  game.members = PatchMembers();
  std::vector<fs::path> roots;
  std::vector<std::unique_ptr<TestProgram>> runs;
  for (size_t i = 0; i < std::size(table); ++i) {
    roots.push_back(fs::path(temp_.path()) / ("run" + std::to_string(i)) / "game");
    BuildGame(roots.back(), game);
    runs.push_back(Launch(roots.back() / "tool", roots.back().parent_path() / "runtime",
                          "./mendwell", {}, table[i].closedOutput));
  }
  for (size_t i = 0; i < std::size(table); ++i) {
    if (table[i].signal == 0) continue;
    ASSERT_TRUE(runs[i]->WaitForOutput(table[i].waitFor, 20000)) << runs[i]->Output();
    runs[i]->Signal(table[i].signal);
  }
  for (size_t i = 0; i < std::size(table); ++i) {
    const Run& r = table[i];
    SCOPED_TRACE(r.name);
    const fs::path& root = roots[i];
    EXPECT_EQ(runs[i]->Wait(30000), r.exitStatus) << runs[i]->Output();
    if (r.exitStatus == 0) {
      if (r.signal != 0) {
        EXPECT_TRUE(HasLinesInOrder(
            runs[i]->Output(),
            {"status: 正在解压数据...", "message [注意]: 正在执行更新操作， 不能退出!",
             "progress: 100", kSucceededBox}))
            << runs[i]->Output();
      }
      EXPECT_EQ(ReadFile(root / "Server.Ini"), ServerIni(125, 3, 4, 5));
      EXPECT_EQ(PackEntry(root / "Patch.dat", "data\\c.txt"), "gamma");
    } else {
      EXPECT_EQ(runs[i]->Output().find("message"), std::string::npos) << runs[i]->Output();
      EXPECT_EQ(ReadFile(root / "Server.Ini"), kServerIni);
      EXPECT_TRUE(fs::exists(root / "tool" / kPackage));
      EXPECT_TRUE(fs::exists(root / "tool" / "mendwell"));
    }
  }
}

// Started from elsewhere than its folder, the program deletes what it unpacked but leaves every
// other file of the folder alone: the deferred clean-up empties only the executable's own folder.
TEST_F(MendwellTest, CleansOnlyItsOwnFolder) {
  Game game;
  game.members = PatchMembers();
  game.copyExecutable = false;
  const fs::path root = fs::path(temp_.path()) / "game";
  BuildGame(root, game);
  WriteFile(root / "tool" / "notes.txt", "mine");
  auto run = Launch(root / "tool", temp_.path() + "/runtime", kMendwell);
  EXPECT_EQ(run->Wait(30000), 0) << run->Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(FilesIn(root / "tool"), std::vector<std::string>{"notes.txt"});
}

// With the game client's window on the X display the program refuses to start. Runs where a
// display is available (ctest gives it a virtual one when it can).
TEST_F(MendwellTest, RefusesBesideTheGameClient) {
  const char* name = std::getenv("DISPLAY");
  Display* display = name != nullptr && name[0] != '\0' ? XOpenDisplay(nullptr) : nullptr;
  if (display == nullptr) GTEST_SKIP() << "no X display";
  Window client = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 20, 0, 0, 0);
  XStoreName(display, client, "Orvane Online");
  XMapWindow(display, client);
  XSync(display, False);

  Game game;
  const fs::path root = fs::path(temp_.path()) / "game";
  BuildGame(root, game);
  TestProgram::Options options;
  options.program = "./mendwell";
  options.folder = (root / "tool").string();
  options.outputFile = temp_.path() + "/output.txt";
  options.environment = {{"XDG_RUNTIME_DIR", temp_.path()}};
  TestProgram run(options);
  EXPECT_EQ(run.Wait(30000), 2);
  EXPECT_EQ(run.Output(),
            "message [错误]: 发现游戏客户端正在运行， 请先关闭客户端后再运行更新程序!\n");
  EXPECT_EQ(ReadFile(root / "Server.Ini"), kServerIni);
  XDestroyWindow(display, client);
  XCloseDisplay(display);
}

TEST_F(MendwellTest, ArgumentsOnlyAskAboutTheProgram) {
  Game game;
  const fs::path root = fs::path(temp_.path()) / "game";
  BuildGame(root, game);
  const std::vector<std::string> before = FilesIn(root / "tool");
  struct Run {
    std::vector<std::string> arguments;
    int status;
    const char* output;
  };
  for (const Run& r : std::vector<Run>{{{"--version"}, 0, "Mendwell Version 1.0\n"},
                                       {{"--help"}, 0, "Usage: "},
                                       {{"--bogus"}, 2, "Usage: "},
                                       {{"--help", "more"}, 2, "Usage: "}}) {
    SCOPED_TRACE(r.arguments[0]);
    auto run = Launch(root / "tool", temp_.path() + "/runtime", "./mendwell", r.arguments);
    EXPECT_EQ(run->Wait(10000), r.status);
    EXPECT_EQ(run->Output().rfind(r.output, 0), 0u) << run->Output();
  }
  EXPECT_EQ(FilesIn(root / "tool"), before);
  EXPECT_EQ(ReadFile(root / "Server.Ini"), kServerIni);
}

// Killed at a random moment of its installation and started again, the tool leaves the game as
// it was or as the update makes it, byte for byte. Every other run starts again from a second
// tool folder where the player copied the package too, which finishes what the first left and
// applies the package; the first tool folder, started once more, then finds nothing to undo.
// MW_KILL_RUNS sets the number of runs (a few by default; bench/kill_runs.sh asks for a hundred
// and more).
namespace kill_test {

using Tree = std::map<std::string, std::string>;

// The game root's files, the tool folders (every folder of the root named "tool...") and the
// programs' output left out.
Tree Snapshot(const fs::path& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (it.depth() == 0 && it->is_directory() && name.rfind("tool", 0) == 0) {
      it.disable_recursion_pending();
    } else if (it->is_regular_file() && name != "output.txt") {
      tree[name] = ReadFile(it->path());
    }
  }
  return tree;
}

// MW_KILL_IN_PLACE=1: the big game's "Update.Ini" asks for the merge in place.
bool KillRunsInPlace() {
  const char* setting = std::getenv("MW_KILL_IN_PLACE");
  return setting != nullptr && std::string(setting) == "1";
}

// The package to `target` of a game large enough that the installation takes a while: of the
// data pack's some thousand entries a tenth replaced (another tenth for each version) and some
// added, and root files replaced and added.
std::vector<Entry> BigPackage(int target) {
  const int step = target - 125;
  const std::string of = step == 0 ? "" : " of " + std::to_string(target);
  std::vector<Entry> update;
  for (int i = step; i < 2000; i += 10)
    update.push_back(
        {"data\\entry" + std::to_string(i) + ".bin", "replaced " + std::to_string(i) + of});
  for (int i = 0; i < 100; ++i) {
    const std::string added =
        step == 0 ? std::to_string(i) : std::to_string(target) + "_" + std::to_string(i);
    update.push_back(
        {"data\\added" + added + ".bin", std::string(3000, static_cast<char>('n' + step))});
  }
  std::vector<Entry> rootFiles;
  std::string list;
  for (int i = 0; i < 6; ++i) {
    const std::string name =
        i % 2 == 0 ? "Game" + std::to_string(i) + ".dll" : "data\\New" + std::to_string(i) + ".dll";
    rootFiles.push_back({name, std::string(300000 + i, static_cast<char>('0' + i + step))});
    list += name + "\r\n";
  }
  char names[4][16];
  for (const auto& [index, format] :
       {std::pair{0, "Root_%04d.pls"}, std::pair{1, "Root_%04d.dat"},
        std::pair{2, "Patch_%04d.pls"}, std::pair{3, "Patch_%04d.dat"}})
    std::snprintf(names[index], sizeof names[index], format, target);
  return Join({{names[0], list}, {names[1], BuildPack(kPackMagicData, rootFiles)}},
              {{names[2], "list"}, {names[3], BuildPack(kPackMagicUpdate, update)}});
}

// The big game at 124, with the tool folder "tool" holding the tool and, unless `package` is
// false, the package to 125; with `inPlace` its "Update.Ini" asks for the merge in place.
void BuildBigGame(const fs::path& root, bool package = true, bool inPlace = KillRunsInPlace()) {
  std::vector<Entry> pack;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "data\\entry" + std::to_string(i) + ".bin";
    pack.push_back({name, std::string(1500 + i % 700, static_cast<char>('a' + i % 26))});
  }
  Game game;
  if (inPlace) game.updateIni += "MergeInPlace=1\r\n";
  game.hasPatchDat = false;
  game.rootFiles = {{"Game0.dll", "old 0"}, {"Game2.dll", "old 2"}, {"Game4.dll", "old 4"}};
  if (package) {
    game.members = BigPackage(125);
  } else {
    game.versionFile = nullptr;
    game.hasFileList = false;
    game.packageName = nullptr;
  }
  BuildGame(root, game);
  WriteFile(root / "Patch.dat", BuildPack(kPackMagicData, pack));
}

// One package's three files in `folder`, as the publisher ships them.
void WritePackageFiles(const fs::path& folder, int target, const std::vector<Entry>& members) {
  std::string list;
  for (const Entry& member : members) list += member.name + "\r\n";
  char mup[64];
  std::snprintf(mup, sizeof mup, "ManualUpdate_%04d_to_%04d.mup", target - 1, target);
  WriteFile(folder / "ManualUpateVer.txt", std::to_string(target));
  WriteFile(folder / "ManualUpdateFileList.txt", list);
  WriteFile(folder / mup, BuildPack(kPackMagicUpdate, members));
}

// The chain of three: the packages to 125, 126 and 127, each in a folder of its own below "tool"
// (names that do not sort as the versions do).
constexpr int kChainTargets[] = {125, 126, 127};
constexpr const char* kChainFolders[] = {"Update 3", "Update 1", "Update 2"};

void BuildBigChain(const fs::path& root) {
  BuildBigGame(root, false);
  for (int i = 0; i < 3; ++i)
    WritePackageFiles(root / "tool" / kChainFolders[i], kChainTargets[i],
                      BigPackage(kChainTargets[i]));
}

constexpr char kInstalling[] = "status: 正在写入本地数据...";

// Waits up to `timeoutMs` until the program's output holds `text` `count` times: false when it
// does not by then, or the program ended first.
bool WaitForCount(TestProgram& program, const std::string& text, int count, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::string output = program.Output();
    int found = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
      ++found;
    if (found >= count) return true;
    if (program.Wait(0) >= 0 || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The updated game ROOT after the tool is started once more from a second copy of the package,
// which it applies again (the big game's package, built in SCRATCH): the full rewrite gives the
// same bytes again, a merge in place appends the entries once more.
Tree AppliedAgain(const fs::path& root, const fs::path& scratch, const fs::path& runtime) {
  BuildBigGame(scratch);
  fs::copy(scratch / "tool", root / "tool2");
  auto again = Launch(root / "tool2", runtime, "./mendwell");
  EXPECT_EQ(again->Wait(60000), 0) << again->Output();
  return Snapshot(root);
}

// Runs body(0) to body(runs - 1), a few side by side: each run spends most of its time in the
// tool's pauses.
void RunSideBySide(int runs, const std::function<void(int)>& body) {
  constexpr int kSideBySide = 4;
  for (int first = 0; first < runs; first += kSideBySide) {
    std::vector<std::thread> threads;
    for (int i = first; i < std::min(runs, first + kSideBySide); ++i) threads.emplace_back(body, i);
    for (std::thread& thread : threads) thread.join();
  }
}

}  // namespace kill_test

TEST_F(MendwellTest, KilledAndStartedAgainLeavesTheOldOrTheNewGame) {
  using namespace kill_test;
  const char* runsSetting = std::getenv("MW_KILL_RUNS");
  const int runs = runsSetting != nullptr ? std::max(1, std::atoi(runsSetting)) : 4;
  const fs::path base = temp_.path();

  // One undisturbed run: the two trees, and how long the installation takes.
  const fs::path reference = base / "reference" / "game";
  BuildBigGame(reference);
  const Tree before = Snapshot(reference);
  auto calm = Launch(reference / "tool", base / "reference" / "runtime", "./mendwell");
  ASSERT_TRUE(calm->WaitForOutput(kInstalling, 30000)) << calm->Output();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(calm->Wait(60000), 0) << calm->Output();
  const auto installMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
  const Tree after = Snapshot(reference);
  ASSERT_NE(before, after);
  const Tree twice =
      AppliedAgain(reference, base / "scratch" / "game", base / "reference" / "runtime");

  struct Result {
    std::string tree;  // "old", "new" or what differs
    std::string firstOutput;
    std::string secondOutput;
    int delayMs = 0;
    bool fromOtherFolder = false;
    bool appliedTwice = false;  // the second start applied the package again after a commit
    std::string thirdTree;      // after the start in the first folder again
  };
  std::vector<Result> results(static_cast<size_t>(runs));
  std::mutex forkOrWrite;
  const auto LaunchApart = [&forkOrWrite](const fs::path& folder, const fs::path& runtime) {
    std::lock_guard<std::mutex> starting(forkOrWrite);
    return Launch(folder, runtime, "./mendwell");
  };
  RunSideBySide(runs, [&](int i) {
    Result& result = results[static_cast<size_t>(i)];
    const fs::path folder = base / ("run" + std::to_string(i));
    const fs::path root = folder / "game";
    // A file one thread has open for writing (the tool's copy above all) is inherited by a
    // child another thread forks meanwhile, and cannot then be run ("text file busy"): no
    // program starts while a game is written.
    std::unique_lock<std::mutex> writing(forkOrWrite);
    BuildBigGame(root);
    result.fromOtherFolder = i % 2 == 1;
    if (result.fromOtherFolder) fs::copy(root / "tool", root / "tool2");
    writing.unlock();
    std::mt19937 random(static_cast<unsigned>(i) * 7919u + 17u);
    result.delayMs =
        std::uniform_int_distribution<int>(0, static_cast<int>(installMs * 5 / 4) + 5)(random);
    {
      auto run = LaunchApart(root / "tool", folder / "runtime");
      if (run->WaitForOutput(kInstalling, 30000)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(result.delayMs));
      }
      run->Signal(SIGKILL);
      run->Wait(10000);
      result.firstOutput = run->Output();
    }
    // The next start without the package: only what the journal says is done. From the
    // second tool folder, with the package there.
    for (const char* name : {"ManualUpateVer.txt", "ManualUpdateFileList.txt", kPackage})
      fs::remove(root / "tool" / name);
    auto again =
        LaunchApart(root / (result.fromOtherFolder ? "tool2" : "tool"), folder / "runtime");
    const int secondStatus = again->Wait(60000);
    result.secondOutput = "exit " + std::to_string(secondStatus) + "\n" + again->Output();
    const Tree tree = Snapshot(root);
    result.appliedTwice = result.fromOtherFolder && tree != after && tree == twice;
    result.tree = tree == before ? "old" : tree == after || result.appliedTwice ? "new" : "a mix:";
    if (result.fromOtherFolder) {
      auto third = LaunchApart(root / "tool", folder / "runtime");
      third->Wait(60000);
      const Tree later = Snapshot(root);
      result.thirdTree = later == tree ? result.tree : "changed by the third start";
    }
    if (result.tree == "a mix:") {
      for (const auto& [name, bytes] : tree) {
        const bool isOld = before.count(name) != 0 && before.at(name) == bytes;
        const bool isNew = after.count(name) != 0 && after.at(name) == bytes;
        result.tree += " " + name + (isOld ? "=old" : isNew ? "=new" : "=?");
      }
    }
  });
  int old = 0;
  int undone = 0;
  int completed = 0;
  int appliedTwice = 0;
  for (const Result& result : results) {
    if (result.appliedTwice) ++appliedTwice;
    if (result.secondOutput.find("已恢复更新前的游戏文件") != std::string::npos) ++undone;
    if (result.secondOutput.find("已完成更新") != std::string::npos) ++completed;
    EXPECT_TRUE(result.tree == "old" || result.tree == "new")
        << result.tree << " after a kill at " << result.delayMs << " ms\n"
        << result.firstOutput << "---\n"
        << result.secondOutput;
    if (result.fromOtherFolder) {
      EXPECT_EQ(result.tree, "new") << result.secondOutput;
      EXPECT_EQ(result.thirdTree, result.tree);
    }
    if (result.tree == "old") ++old;
  }
  std::printf(
      "%d runs (installation %lld ms): %d old, %d new (%d applied twice); %d undone, %d "
      "completed\n",
      runs, static_cast<long long>(installMs), old, runs - old, appliedTwice, undone, completed);
}

// The kill test's in-place mode really merges in place: the same game as the full rewrite gives,
// entry by entry, but for a "Patch.dat" that keeps the replaced entries' old bytes.
TEST_F(MendwellTest, TheBigGameAskingInPlaceGetsTheFullRewritesEntries) {
  using namespace kill_test;
  std::map<bool, Tree> trees;
  std::map<bool, fs::path> packs;
  for (const bool inPlace : {false, true}) {
    const fs::path folder = temp_.path() + (inPlace ? "/in-place" : "/full");
    BuildBigGame(folder / "game", true, inPlace);
    auto run = Launch(folder / "game" / "tool", folder / "runtime", "./mendwell");
    ASSERT_EQ(run->Wait(60000), 0) << run->Output();
    trees[inPlace] = Snapshot(folder / "game");
    packs[inPlace] = folder / "game" / "Patch.dat";
  }
  EXPECT_GT(trees[true].at("Patch.dat").size(), trees[false].at("Patch.dat").size());
  // "Update.Ini" differs by the key that asks.
  for (const bool inPlace : {false, true}) {
    trees[inPlace].erase("Patch.dat");
    trees[inPlace].erase("Update.Ini");
  }
  EXPECT_TRUE(trees[true] == trees[false]) << "root files differ";
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back("data\\entry" + std::to_string(i) + ".bin");
  for (int i = 0; i < 100; ++i) names.push_back("data\\added" + std::to_string(i) + ".bin");
  for (const std::string& name : names) {
    const std::string full = PackEntry(packs[false], name.c_str());
    ASSERT_NE(full, "<missing>") << name;
    ASSERT_EQ(PackEntry(packs[true], name.c_str()), full) << name;
  }
}

// Killed at random moments through a chain of three packages and started again after each kill,
// the tool leaves the game at one of the four versions, byte for byte: after each kill a start in
// a tool folder of its own, without packages, finishes what the journal records and changes
// nothing else; the tool is then started again with the chain. A last start, not killed, ends
// at the newest version. The four trees come from the packages applied one at a time in the
// one-package layout. A third of the kills fall anywhere in the run (most of it the tool's pauses
// between packages), the others in the installation of a package picked among those left.
// MW_KILL_RUNS sets the number of runs, as above.
TEST_F(MendwellTest, KilledAndStartedAgainThroughAChainLeavesWholeVersions) {
  using namespace kill_test;
  const char* runsSetting = std::getenv("MW_KILL_RUNS");
  const int runs = runsSetting != nullptr ? std::max(1, std::atoi(runsSetting)) : 4;
  constexpr int kKills = 4;
  const fs::path base = temp_.path();

  // The version trees 124 to 127, one package after the other, each in a tool folder of its own.
  std::vector<Tree> versions;
  {
    const fs::path root = base / "versions" / "game";
    BuildBigGame(root, false);
    versions.push_back(Snapshot(root));
    for (int target : kChainTargets) {
      const fs::path tool = root / ("tool" + std::to_string(target));
      WritePackageFiles(tool, target, BigPackage(target));
      fs::copy_file(kMendwell, tool / "mendwell");
      auto single = Launch(tool, base / "versions" / "runtime", "./mendwell");
      ASSERT_EQ(single->Wait(60000), 0) << single->Output();
      versions.push_back(Snapshot(root));
      ASSERT_NE(versions.back(), versions[versions.size() - 2]) << target;
    }
  }
  const auto Version = [&versions](const Tree& tree) {
    for (size_t i = 0; i < versions.size(); ++i) {
      if (tree == versions[i]) return 124 + static_cast<int>(i);
    }
    return -1;
  };

  // One undisturbed run of the chain: it ends at 127, and shows how long the packages take, all
  // of them and the last one's installation.
  long long chainMs = 0;
  long long installMs = 0;
  {
    const fs::path root = base / "calm" / "game";
    BuildBigChain(root);
    auto calm = Launch(root / "tool", base / "calm" / "runtime", "./mendwell");
    ASSERT_TRUE(calm->WaitForOutput(kInstalling, 30000)) << calm->Output();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForCount(*calm, kInstalling, 3, 30000)) << calm->Output();
    const auto last = std::chrono::steady_clock::now();
    ASSERT_EQ(calm->Wait(90000), 0) << calm->Output();
    const auto end = std::chrono::steady_clock::now();
    chainMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    installMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - last).count();
    ASSERT_EQ(Version(Snapshot(root)), 127);
  }

  struct Kill {
    int package = 0;  // the installation (of those the run has left) it falls in; 0: anywhere
    int delayMs = 0;
    bool endedByItself = false;  // the run was over before the kill
    int version = -1;            // after the start that finishes the journal; -1: a mix
    std::string killedOutput;
    std::string checkOutput;
  };
  struct Run {
    std::vector<Kill> kills;
    int lastStatus = -1;
    bool cleanedUp = false;  // killed in the clean-up: no package was left for a last start
    int lastVersion = -1;
    std::string lastOutput;
  };
  std::vector<Run> results(static_cast<size_t>(runs));
  std::mutex forkOrWrite;
  const auto LaunchApart = [&forkOrWrite](const fs::path& folder, const fs::path& runtime) {
    std::lock_guard<std::mutex> starting(forkOrWrite);
    return Launch(folder, runtime, "./mendwell");
  };
  RunSideBySide(runs, [&](int i) {
    Run& result = results[static_cast<size_t>(i)];
    const fs::path folder = base / ("chain" + std::to_string(i));
    const fs::path root = folder / "game";
    {
      // As above: no program starts while a game is written.
      std::lock_guard<std::mutex> writing(forkOrWrite);
      BuildBigChain(root);
    }
    std::mt19937 random(static_cast<unsigned>(i) * 104729u + 31u);
    bool over = false;
    int version = 124;
    for (int k = 0; k < kKills && !over && version != 127; ++k) {
      Kill kill;
      const int left = 127 - std::max(version, 124);
      if (left > 0 && (k + i) % 3 != 2) {
        kill.package = std::uniform_int_distribution<int>(1, left)(random);
        kill.delayMs =
            std::uniform_int_distribution<int>(0, static_cast<int>(installMs * 5 / 4) + 5)(random);
      } else {
        kill.delayMs =
            std::uniform_int_distribution<int>(0, static_cast<int>(chainMs * 5 / 4) + 5)(random);
      }
      {
        auto run = LaunchApart(root / "tool", folder / "runtime");
        if (WaitForCount(*run, kInstalling, std::max(kill.package, 1), 30000)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(kill.delayMs));
        }
        run->Signal(SIGKILL);
        kill.endedByItself = run->Wait(10000) == 0;
        kill.killedOutput = run->Output();
      }
      // The run that was not killed in time cleaned up after itself: it is the last one.
      over = kill.endedByItself;
      const fs::path check = root / ("tool-check" + std::to_string(k));
      {
        std::lock_guard<std::mutex> writing(forkOrWrite);
        fs::create_directories(check);
        fs::copy_file(kMendwell, check / "mendwell");
      }
      auto again = LaunchApart(check, folder / "runtime");
      const int status = again->Wait(60000);
      kill.checkOutput = "exit " + std::to_string(status) + "\n" + again->Output();
      kill.version = Version(Snapshot(root));
      version = kill.version;
      result.kills.push_back(kill);
    }
    // A run killed in its clean-up, after the last package, may have taken every package
    // away already: a start there finds none, as in a tool folder emptied by hand.
    bool packagesLeft = false;
    for (const char* name : kChainFolders)
      packagesLeft = packagesLeft || fs::exists(root / "tool" / name / "ManualUpateVer.txt");
    result.cleanedUp = !over && !packagesLeft;
    if (!over && packagesLeft) {
      auto last = LaunchApart(root / "tool", folder / "runtime");
      result.lastStatus = last->Wait(90000);
      result.lastOutput = last->Output();
    } else {
      result.lastStatus = 0;
    }
    result.lastVersion = Version(Snapshot(root));
  });
  std::map<int, int> seen;  // version after a kill: how often
  int undone = 0;
  int completed = 0;
  int kills = 0;
  int endedByThemselves = 0;
  int cleanedUp = 0;
  for (const Run& result : results) {
    if (result.cleanedUp) ++cleanedUp;
    for (const Kill& kill : result.kills) {
      ++kills;
      if (kill.endedByItself) ++endedByThemselves;
      ++seen[kill.version];
      if (kill.checkOutput.find("已恢复更新前的游戏文件") != std::string::npos) ++undone;
      if (kill.checkOutput.find("已完成更新") != std::string::npos) ++completed;
      EXPECT_NE(kill.version, -1) << "a mix after a kill at " << kill.delayMs << " ms (package "
                                  << kill.package << ")\n"
                                  << kill.killedOutput << "---\n"
                                  << kill.checkOutput;
    }
    EXPECT_EQ(result.lastStatus, 0) << result.lastOutput;
    EXPECT_EQ(result.lastVersion, 127) << result.lastOutput;
  }
  std::string figures;
  for (const auto& [version, count] : seen)
    figures +=
        " " + std::to_string(count) + " at " + (version < 0 ? "a mix" : std::to_string(version));
  std::printf(
      "%d runs, %d kills (chain %lld ms, last installation %lld ms; %d runs over before the "
      "kill, %d killed in the clean-up):%s; %d undone, %d completed\n",
      runs, kills, chainMs, installMs, endedByThemselves, cleanedUp, figures.c_str(), undone,
      completed);
}

}  // namespace
