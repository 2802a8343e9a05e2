// Failed updates: every result code with the message the user sees, what stays untouched and
// what the clean-up removes. Damaged and hostile packages must fail cleanly, never crash.
#include <gtest/gtest.h>

#include <functional>

#include "platform/env_wrapper.h"
#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;

// Built when a test runs: pack keys depend on the work folder the fixture sets.
Members RootOk() { return RootMembers(125, {"Game.exe"}, {{"Game.exe", "new game"}}); }
// Like RootMembers, PatchMembers gives its list at index 0 and its pack at index 1; the cases
// below take the two apart by these indices to build a package with one half gone. The single
// entry has the name of the old entry that CutLocalPack puts into "Patch.dat", so applying it
// there would be a replacement, not an addition.
Members PatchOk() { return PatchMembers(125, {{"data\\old.txt", "replaced"}}); }

// One row of the table: how to spoil the package, the game or the file system, and what the run
// must then report. The row holds no expectation about files, because the test body demands the
// same for all rows: the game root is as setUp left it.
struct FailureCase {
  const char* label;
  // Runs after the old "Game.exe" is written and before the snapshot is taken, so what it writes
  // to the game root counts as the state to be kept. The environment is passed for rows whose
  // fault is a refused operation, not a bad file.
  std::function<void(GameFolder&, SleepRecordingEnv&)> setUp;
  // Checked twice: as the value RunUpdate returns and as the number in the status line, so -14
  // must also show up as "错误代码-14.".
  int code;
  // The stage's own message box (UTF-8), shown before the failure texts.
  std::string message;
};

// googletest finds this by argument-dependent lookup and prints the label when a case fails;
// without it the struct would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

// The fixture is built anew for each row, so a hook or file left by one case cannot reach the
// next.
class UpdateFailureTest : public UpdateTest, public ::testing::WithParamInterface<FailureCase> {};

// Every row goes through the same steps: an old game, the row's fault, a snapshot, the run, then a
// comparison of the result, the user-visible events and the files. A new failure needs a row in
// the table and no code here, as long as it ends in the usual failure texts and leaves the root
// unchanged.
TEST_P(UpdateFailureTest, ReportsItsCodeAndLeavesTheGameAsItWas) {
  const FailureCase& c = GetParam();
  // Rows built on RootOk would replace this file with "new game". With old bytes in place, a
  // replacement that was not undone shows up as a difference in the snapshot.
  game_.Write("Game.exe", "old game");
  c.setUp(game_, env_);
  // Has to come after setUp: several rows rewrite "Server.Ini" or "Patch.dat" or delete a file,
  // and a snapshot taken earlier would blame those changes on the update.
  const GameFolder::Tree before = game_.Snapshot();
  EXPECT_EQ(RunUpdate(), c.code);
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kFailed);
  // The order is part of what is checked: the stage's own box, the status line with the code, the
  // failed result, the general failure box, and the request to close last.
  const std::vector<std::string> expected = {
      Box(c.message),  Status("更新失败, 错误代码" + std::to_string(c.code) + "."),
      "result failed", Box("更新失败！"),
      "close",
  };
  // The comparison starts at the stage's box, so the progress shown before it may change without
  // touching this table. The boxes are printed on failure because a wrong stage message is easiest
  // to recognise from what was shown instead.
  EXPECT_EQ(EventsFrom(Box(c.message)), expected) << ::testing::PrintToString(ui_.boxes);
  // Every file of the game root as it was, none added, none removed; no record left behind.
  env_.refuseOpen = nullptr;
  // The hooks outlive the run. A counting hook such as the one in RootListUnreadable refuses every
  // later read of its file once its count has passed 1, so the hooks are dropped before the files
  // are looked at again.
  env_.refuseRead = nullptr;
  // The whole tree is compared, which also catches a stray temporary file or a record folder that
  // the update added and did not take away.
  EXPECT_EQ(game_.Snapshot(), before);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  // The clean-up ran: nothing named in the list is left in the tool's folder.
  for (const std::string& name : DeletedFromTool()) EXPECT_FALSE(game_.ToolExists(name)) << name;
  // A failed run must end like a finished one: the worker is idle again and has asked the window
  // to close exactly once, not once per failed stage.
  EXPECT_FALSE(worker_->busy());
  EXPECT_EQ(ui_.closeRequests, 1);
}

// The package files as the update finds them: a version file, a file list and the package.
void Package(GameFolder& game, const Members& members) { game.WritePackage(125, members); }

// Shared by the two rows with a shortened "Patch.dat". It differs from the text for a file that is
// no pack at all, which is reported as not found, so these rows also prove that the cut pack got
// further than that check.
constexpr char kLocalPackDamaged[] = "游戏根目录下的Patch.dat已损坏， 无法完成写入操作！";

// A "Patch.dat" of several entries whose last third is gone.
void CutLocalPack(GameFolder& game) {
  // This entry is the one PatchOk replaces; the six below are not named by the patch. Damage that
  // touches just those bystanders must still stop the update, since they have to survive into the
  // merged pack.
  Members entries = {{"data\\old.txt", "old entry"}};
  for (int i = 0; i < 6; ++i)
    entries.push_back({"data\\kept" + std::to_string(i) + ".txt", std::string(3000, 'k')});
  // Built as a whole pack first and cut afterwards, so its beginning is genuine. The integer
  // arithmetic rounds down: a pack of 1000 bytes keeps 666.
  std::string pack = NamedPack(entries);
  pack.resize(pack.size() * 2 / 3);
  game.Write("Patch.dat", pack);
}

// A root file named into the tool folder's journal folder: refused before anything changes.
FailureCase JournalNameCase(const char* label, const std::string& name) {
  // The name is captured by value because the function object runs long after this call has
  // returned; a captured reference would dangle. The label is stored as a bare pointer, so it has
  // to be a string literal or something else that lives as long as the tests.
  return FailureCase{label,
                     [name](GameFolder& g, SleepRecordingEnv&) {
                       // The name is both listed and packed. Were it just listed, the run would
                       // stop with the "提取" message for an absent entry; the expected "保存" message
                       // shows that the entry was found and its destination was refused.
                       Package(g, RootMembers(125, {name}, {{name, "MWJOURNAL2 125 -1 -1 -1\n"}}));
                     },
                     -14, "保存数据包Root_0125.dat中文件 " + name + " 失败！"};
}

// 300 letters and ".dll" make 304 bytes, longer than the 260 characters of the classic Windows
// path limit even before a folder is put in front.
std::string LongName() { return std::string(300, 'n') + ".dll"; }

// Drops the last `cut` bytes. The argument must be at least `cut` bytes long: the subtraction is
// unsigned, so a shorter one would wrap to a huge size and make resize throw. The callers keep
// well inside this by packing tens of thousands of bytes and cutting 40, 100 or 1000.
std::string ShortOf(std::string bytes, size_t cut) {
  bytes.resize(bytes.size() - cut);
  return bytes;
}

// The rows are made when the tests are registered, before a fixture exists. That is why each one
// carries a function that builds its package later, inside the running test, in place of
// ready-made package bytes. Rows follow the order of the update: version, package, members, root
// files, patch, versions written.
INSTANTIATE_TEST_SUITE_P(Codes, UpdateFailureTest,
                         ::
                             testing::
                                 Values(FailureCase{"NoVersionFile",
                                                    [](GameFolder&, SleepRecordingEnv&) {}, -1,
                                                    "找不到更新包版本信息， 更新失败！"},
                                        FailureCase{"VersionZero",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // Zero is a readable number but no package version.
                                                      // It gets -2, apart from the -1 of a version file
                                                      // that is not there, though the user reads the same
                                                      // text for both.
                                                      g.WriteTool("ManualUpateVer.txt", "0");
                                                    },
                                                    -2, "找不到更新包版本信息， 更新失败！"},
                                        FailureCase{"VersionNegative",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The leading blank and the sign are there for a
                                                      // lenient number parser: reading -125, or dropping
                                                      // the sign and reading 125, must not lead to a
                                                      // package being applied.
                                                      g.WriteTool("ManualUpateVer.txt", " -125");
                                                    },
                                                    -2, "找不到更新包版本信息， 更新失败！"},
                                        FailureCase{"VersionNoDigits",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The letter stands before the digits. Compare
                                                      // "125abc" in NoPackage, where the digits come first
                                                      // and the text after them is ignored.
                                                      g.WriteTool("ManualUpateVer.txt", "v125");
                                                    },
                                                    -2, "找不到更新包版本信息， 更新失败！"},
                                        FailureCase{"VersionTooLarge",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // 4294967421 is 4294967296 + 125, that is 2^32 +
                                                      // 125. Cut to 32 bits it would become 125, exactly
                                                      // the version that fits the installed 124, so a
                                                      // parser that wraps would let the update go on. It
                                                      // has to be refused as out of range.
                                                      g.WriteTool("ManualUpateVer.txt",
                                                                  "4294967421");
                                                    },
                                                    -2, "找不到更新包版本信息， 更新失败！"},
                                        FailureCase{"VersionTwoAhead",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The package written next is 125 and takes a game
                                                      // from 124. With 123 installed one step is left out,
                                                      // so the check must demand exactly the next version
                                                      // and not merely a higher one.
                                                      g.Write("Server.Ini",
                                                              ServerIni(123, 7, 8, 9));
                                                      Package(g, {});
                                                    },
                                                    -3,
                                                    "无法应用该升级包, "
                                                    "当前版本不匹配（当前版本：0123）!"},
                                        FailureCase{"VersionBehind",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // Here the package is older than the game: 123
                                                      // against the installed 124. The message shows the
                                                      // installed version padded to four digits, not the
                                                      // package's.
                                                      g.WriteTool("ManualUpateVer.txt", "123");
                                                    },
                                                    -3,
                                                    "无法应用该升级包, "
                                                    "当前版本不匹配（当前版本：0124）!"},
                                        FailureCase{"NoPackage",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // Trailing text does not spoil the number: it is
                                                      // read as 125, the version check passes, and the run
                                                      // gets as far as looking for the package file. Code
                                                      // -4 instead of -2 is the proof.
                                                      g.WriteTool("ManualUpateVer.txt", "125abc");
                                                    },
                                                    -4, "找不到更新包数据文件， 更新失败！"},
                                        FailureCase{"NoFileList",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g, {});
                                                      // Must follow Package, which writes the list
                                                      // together with the package; deleting first would
                                                      // have no effect. The package file stays, so the run
                                                      // passes the -4 check and stops at the list.
                                                      std::remove((g.ToolPath() +
                                                                   "/ManualUpdateFileList.txt")
                                                                      .c_str());
                                                    },
                                                    -5, "找不到更新包文件列表文件， 更新失败！"},
                                        FailureCase{"PackageNotAPack",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g, {{"a.txt", "a"}});
                                                      // Overwrites the good package under the same name,
                                                      // so the version file and the list still fit. The
                                                      // box has the text of the -5 case; the code -11 is
                                                      // what tells an unopenable package from an absent
                                                      // list.
                                                      g.WriteTool("ManualUpdate_0124_to_0125.mup",
                                                                  "not a pack at all");
                                                    },
                                                    -11, "找不到更新包文件列表文件， 更新失败！"},
                                        FailureCase{
                                            "PackageIndexCut",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // The third argument is the file list. Naming a.txt
                                              // alone keeps b.txt out of the question: the failure
                                              // has to come from opening the package, not from a
                                              // listed member.
                                              g.WritePackage(125, {{"a.txt", "a"}, {"b.txt", "b"}},
                                                             {"a.txt"});
                                              // Keeps the first 20 bytes. The file exists and
                                              // begins like a real package, but the rest is gone,
                                              // so it must be turned down on opening with the same
                                              // code as a file that is no pack.
                                              g.WriteTool(
                                                  "ManualUpdate_0124_to_0125.mup",
                                                  g.ReadTool("ManualUpdate_0124_to_0125.mup")
                                                      .substr(0, 20));
                                            },
                                            -11, "找不到更新包文件列表文件， 更新失败！"},
                                        FailureCase{"MemberMissing",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The list asks for one member more than the package
                                                      // holds. a.txt comes first and is fine, so the
                                                      // message must name b.txt, the one that failed.
                                                      g.WritePackage(125, {{"a.txt", "a"}},
                                                                     {"a.txt", "b.txt"});
                                                    },
                                                    -12, "更新包缺失文件b.txt， 更新失败！"},
                                        FailureCase{"MemberDamaged",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // One compressed member of 100000 equal bytes. The
                                                      // explicit list and codec keep the case independent
                                                      // of the helper's defaults.
                                                      g.WritePackage(
                                                          125,
                                                          {{"a.txt", std::string(100000, 'a')}},
                                                          {"a.txt"}, kCodecZlib);
                                                      const std::string package = g.ReadTool(
                                                          "ManualUpdate_0124_to_0125.mup");
                                                      // With 40 bytes gone from the end the package can
                                                      // still be opened, otherwise the code would be -11.
                                                      // The damage shows when a.txt is taken out, hence
                                                      // -13 with the member's name.
                                                      g.WriteTool("ManualUpdate_0124_to_0125.mup",
                                                                  ShortOf(package, 40));
                                                    },
                                                    -13, "更新包提取文件a.txt失败， 更新失败！"},
                                        FailureCase{"MemberInMissingFolder",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The tool's folder has no "sub", and the update
                                                      // does not create folders for members: extracting
                                                      // into one that is not there is a failure.
                                                      g.WritePackage(125, {{"sub\\a.txt", "a"}},
                                                                     {"sub\\a.txt"});
                                                    },
                                                    -13,
                                                    "更新包提取文件sub\\a.txt失败， 更新失败！"},
                                        FailureCase{
                                            "MemberParentFolder",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // The tool's folder lies directly in the game root,
                                              // so this name leads to the game's own "Server.Ini".
                                              // The harmless a.txt before it shows that one good
                                              // member does not let the next one through; the
                                              // snapshot shows that "Server.Ini" kept its text.
                                              g.WritePackage(
                                                  125, {{"a.txt", "a"}, {"..\\Server.Ini", "x"}},
                                                  {"a.txt", "..\\Server.Ini"});
                                            },
                                            -13, "更新包提取文件..\\Server.Ini失败， 更新失败！"},
                                        FailureCase{
                                            "MemberDrive",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // On Windows "C:x.txt" has no separator and still
                                              // leaves the folder: it means x.txt in the current
                                              // folder of drive C. A check that looks just for
                                              // separators or ".." would miss it.
                                              g.WritePackage(125, {{"C:x.txt", "x"}}, {"C:x.txt"});
                                            },
                                            -13, "更新包提取文件C:x.txt失败， 更新失败！"},
                                        FailureCase{"MemberAbsolute",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // An absolute path with forward slashes. Both kinds
                                                      // of slash have to be understood when a name is
                                                      // judged, since Windows accepts either.
                                                      g.WritePackage(125, {{"/tmp/x.txt", "x"}},
                                                                     {"/tmp/x.txt"});
                                                    },
                                                    -13,
                                                    "更新包提取文件/tmp/x.txt失败， 更新失败！"},
                                        FailureCase{"RootListWithoutData",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // Index 0 is the list, so the package names root
                                                      // files without bringing them. The next row is the
                                                      // reverse. Having neither is fine, as a package need
                                                      // not hold root files; having one of the two is an
                                                      // error.
                                                      Package(g, {RootOk()[0]});
                                                    },
                                                    -14,
                                                    "更新包中根目录文件列表或数据文件缺失， "
                                                    "无法继续解压！"},
                                        FailureCase{"RootDataWithoutList",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g, {RootOk()[1]});
                                                    },
                                                    -14,
                                                    "更新包中根目录文件列表或数据文件缺失， "
                                                    "无法继续解压！"},
                                        FailureCase{"RootListUnreadable",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      Package(g, RootOk());
                                                      // The list exists, but opening it for reading
                                                      // fails after the first look.
                                                      auto opens = std::make_shared<int>(0);
                                                      // std::function copies its closure, so the count
                                                      // lives behind a shared_ptr: all copies then add to
                                                      // one number. An int captured by value would be
                                                      // counted separately in each copy.
                                                      env.refuseRead = [opens](const char* path) {
                                                        // The name is tested first, and && stops there for
                                                        // other files, so the count goes up just for this
                                                        // one. Open 1 gives 1 > 1, false, and is let
                                                        // through; open 2 gives 2 > 1 and is refused, as are
                                                        // all later ones.
                                                        return NamesFile(path, "Root_0125.pls") &&
                                                               ++*opens > 1;
                                                      };
                                                    },
                                                    -14,
                                                    "找不到文件Root_0125.pls， 无法继续解压！"},
                                        FailureCase{"RootDataNotAPack",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g, {RootOk()[0],
                                                                  {"Root_0125.dat", "garbage"}});
                                                    },
                                                    -14, "无法打开Root_0125.dat， 无法继续解压！"},
                                        FailureCase{
                                            "RootEntryMissing",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // Game.exe is present and listed first, Other.dll is
                                              // listed and not packed. The snapshot must still
                                              // hold the old Game.exe, so the whole list has to be
                                              // checked before the first file is replaced.
                                              Package(g, RootMembers(125, {"Game.exe", "Other.dll"},
                                                                     {{"Game.exe", "new game"}}));
                                            },
                                            -14,
                                            "提取开数据包Root_0125.dat中文件 Other.dll 失败！"},
                                        // Control bytes of a name are shown escaped.
                                        FailureCase{
                                            "RootEntryNameWithControlBytes",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // The lone \r inside the name must not be taken for
                                              // the end of a list line; the expected message
                                              // contains the name in full. In the literal, \x01
                                              // ends at the dot because a dot is no hexadecimal
                                              // digit.
                                              Package(
                                                  g, RootMembers(125, {"Game.exe", "Odd\r\x01.dll"},
                                                                 {{"Game.exe", "new game"}}));
                                            },
                                            -14,
                                            "提取开数据包Root_0125.dat中文件 Odd\\r\\x01.dll "
                                            "失败！"},
                                        FailureCase{"RootFolderMissing",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // As with members, no folder is made for a root
                                                      // file. The entry itself is sound, so the failure is
                                                      // one of saving and not of extracting.
                                                      Package(g, RootMembers(
                                                                     125, {"nofolder\\x.dll"},
                                                                     {{"nofolder\\x.dll", "x"}}));
                                                    },
                                                    -14,
                                                    "保存数据包Root_0125.dat中文件 "
                                                    "nofolder\\x.dll 失败！"},
                                        FailureCase{
                                            "RootParentFolder",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // Followed step by step the name goes into bin, back
                                              // to the root, then one above it. Counting on a
                                              // leading ".." would not find it; the depth has to
                                              // be followed through the whole name.
                                              Package(
                                                  g, RootMembers(125,
                                                                 {"Game.exe", "bin\\..\\..\\x.dll"},
                                                                 {{"Game.exe", "new"},
                                                                  {"bin\\..\\..\\x.dll", "x"}}));
                                            },
                                            -14,
                                            "保存数据包Root_0125.dat中文件 bin\\..\\..\\x.dll "
                                            "失败！"},
                                        FailureCase{"RootTrailingParent",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // This never leaves the root, but it ends on the
                                                      // root folder itself and so names no file that could
                                                      // be written.
                                                      Package(g, RootMembers(125, {"bin\\.."},
                                                                             {{"bin\\..", "x"}}));
                                                    },
                                                    -14,
                                                    "保存数据包Root_0125.dat中文件 bin\\.. 失败！"},
                                        FailureCase{"RootDrive",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g,
                                                              RootMembers(125, {"D:Game.exe"},
                                                                          {{"D:Game.exe", "x"}}));
                                                    },
                                                    -14,
                                                    "保存数据包Root_0125.dat中文件 D:Game.exe "
                                                    "失败！"},
                                        FailureCase{"RootAbsolute",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // A single leading backslash means the root of the
                                                      // current drive on Windows, without a drive letter
                                                      // to give it away.
                                                      Package(g, RootMembers(
                                                                     125, {"\\Windows\\x.dll"},
                                                                     {{"\\Windows\\x.dll", "x"}}));
                                                    },
                                                    -14,
                                                    "保存数据包Root_0125.dat中文件 "
                                                    "\\Windows\\x.dll "
                                                    "失败！"},
                                        FailureCase{
                                            "RootEntryDamaged",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // The root pack's only entry is cut short:
                                              // Game.exe must keep its old bytes.
                                              Members root = RootMembers(
                                                  125, {"Game.exe"},
                                                  {{"Game.exe", std::string(90000, 'g')}});
                                              // Index 1 is the pack, index 0 the list. Losing 100
                                              // bytes of a 90000-byte entry leaves a pack that
                                              // still opens, so the message is "已损坏" and not the
                                              // "无法打开" of RootDataNotAPack.
                                              root[1].second = ShortOf(root[1].second, 100);
                                              Package(g, root);
                                            },
                                            -14, "更新包文件Root_0125.dat已损坏， 无法继续解压！"},
                                        FailureCase{"RootReplaceRefused",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      Package(g, RootOk());
                                                      // Not even the update's journal can be
                                                      // put in place: nothing is changed.
                                                      env.failRename = true;
                                                    },
                                                    -14,
                                                    "无法写入更新记录Journal.txt， 无法继续解压！"},
                                        FailureCase{
                                            "PatchDataWithoutList",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // The patch stage has the same rule as the root
                                              // stage, a list and a pack or neither, but its own
                                              // text and its own code -15.
                                              Package(g, {PatchOk()[1]});
                                            },
                                            -15, "更新包文件列表或数据文件缺失， 无法继续解压！"},
                                        FailureCase{"NoLocalPack",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      Package(g, PatchOk());
                                                      // The refusal is aimed at the game's pack by its
                                                      // exact name; the package's "Patch_0125.dat" stays
                                                      // readable, so the stage fails over the local file
                                                      // alone.
                                                      env.refuseOpen = [](const char* path) {
                                                        return NamesFile(path, "Patch.dat");
                                                      };
                                                    },
                                                    -15,
                                                    "游戏根目录下没有找到Patch.dat， "
                                                    "无法完成写入操作！"},
                                        FailureCase{"LocalPackNotAPack",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g, PatchOk());
                                                      // A local file that is no pack is reported just like
                                                      // one that cannot be opened. The update must not
                                                      // take it for an empty pack and write a new one over
                                                      // it.
                                                      g.Write("Patch.dat", "not a pack");
                                                    },
                                                    -15,
                                                    "游戏根目录下没有找到Patch.dat， "
                                                    "无法完成写入操作！"},
                                        FailureCase{"PatchDataUnreadable",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      Package(g, PatchOk());
                                                      auto opens = std::make_shared<int>(0);
                                                      // Lets the first open of the patch pack through and
                                                      // refuses the later ones, with the counting used in
                                                      // RootListUnreadable. The file is thus found to be
                                                      // there and then fails when its content is wanted.
                                                      env.refuseRead = [opens](const char* path) {
                                                        return NamesFile(path, "Patch_0125.dat") &&
                                                               ++*opens > 1;
                                                      };
                                                    },
                                                    -15, "更新包文件缺失 Patch_0125.dat！"},
                                        FailureCase{"PatchDataEmpty",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // Already in the tool's folder, not taken
                                                      // out: an empty entry cannot be.
                                                      g.WritePackage(125, {}, {""});
                                                      // The list's text does not matter here: the pack of
                                                      // 0 bytes is reported whatever the list says. Both
                                                      // files must exist, or the run would stop with the
                                                      // message for a half-present pair.
                                                      g.WriteTool("Patch_0125.pls", "list");
                                                      g.WriteTool("Patch_0125.dat", "");
                                                    },
                                                    -15, "更新包文件 Patch_0125.dat 大小为0！"},
                                        FailureCase{"PatchDataShortRead",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      Package(g, PatchOk());
                                                      env.shortReadPath = "Patch_0125.dat";
                                                    },
                                                    -15, "提取更新包文件 Patch_0125.dat 失败！"},
                                        FailureCase{"PatchDataNotAPack",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Package(g, {PatchOk()[0],
                                                                  {"Patch_0125.dat",
                                                                   "UpdatePK but no more"}});
                                                    },
                                                    -15, "提取更新包文件 Patch_0125.dat 失败！"},
                                        FailureCase{"PatchDataCut",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      Members patch = PatchMembers(
                                                          125, {{"data\\x.bin",
                                                                 std::string(70000, 'x')}});
                                                      // 1000 bytes are cut from a pack with a 70000-byte
                                                      // entry. The box is the same as for a file that is
                                                      // no pack: unlike in the root stage, the user is not
                                                      // told the two apart.
                                                      patch[1].second =
                                                          ShortOf(patch[1].second, 1000);
                                                      Package(g, patch);
                                                    },
                                                    -15, "提取更新包文件 Patch_0125.dat 失败！"},
                                        FailureCase{
                                            "PatchDataOtherCodec",
                                            [](GameFolder& g, SleepRecordingEnv&) {
                                              // Same entry and text as PatchOk, with the codec as
                                              // the one difference. The pack is intact, so the
                                              // refusal comes from comparing its format with that
                                              // of "Patch.dat"; entries are not converted from one
                                              // format to the other.
                                              Package(g, PatchMembers(
                                                             125, {{"data\\old.txt", "replaced"}},
                                                             kCodecLzo));
                                            },
                                            -15,
                                            "更新包文件 Patch_0125.dat "
                                            "的压缩格式与Patch.dat不符， 无法继续解压！"},
                                        FailureCase{"MergedPackNotWritten",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      Package(g, PatchOk());
                                                      // The same fault and box as RootReplaceRefused, but
                                                      // this package has no root files, so the code is
                                                      // -15. The stage that first needs the journal gives
                                                      // the code.
                                                      env.failRename = true;
                                                    },
                                                    -15,
                                                    "无法写入更新记录Journal.txt， "
                                                    "无法继续解压！"},
                                        // A "Patch.dat" cut short (by a disk error, an
                                        // earlier crash) is found before the first change,
                                        // with root files or without.
                                        FailureCase{"LocalPackCutShort",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      CutLocalPack(g);
                                                      // No root files in this one: the check of the local
                                                      // pack must not depend on the root stage having run.
                                                      Package(g, PatchOk());
                                                    },
                                                    -15, kLocalPackDamaged},
                                        FailureCase{"LocalPackCutShortRootListEmpty",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      CutLocalPack(g);
                                                      // The list starts with an empty name, followed by a
                                                      // root file that could be installed. Since -15 is
                                                      // expected, the empty line is no error of the root
                                                      // stage; since the snapshot must match, Game.exe
                                                      // must not have been left replaced when the damage
                                                      // to "Patch.dat" was reported.
                                                      Members members =
                                                          RootMembers(125, {"", "Game.exe"},
                                                                      {{"Game.exe", "new game"}});
                                                      // A package is one flat list of members, so the two
                                                      // stages are combined by appending. Their file names
                                                      // differ, "Root_0125" against "Patch_0125", and do
                                                      // not collide.
                                                      for (const auto& m : PatchOk())
                                                        members.push_back(m);
                                                      Package(g, members);
                                                    },
                                                    -15, kLocalPackDamaged},
                                        // Root names that lead into the update's journal, under
                                        // any spelling the system takes for it.
                                        JournalNameCase("JournalByItsName",
                                                        "Tool\\UpdateBackup\\Journal.txt"),
                                        JournalNameCase("JournalOtherCase",
                                                        "tool\\UPDATEBACKUP\\journal.TXT"),
                                        JournalNameCase("JournalTrailingDot",
                                                        "Tool.\\UpdateBackup. \\Journal.txt"),
                                        JournalNameCase("JournalShortName",
                                                        "TOOL~1\\UPDATE~1\\Journal.txt"),
                                        JournalNameCase("JournalLeadingBackslash",
                                                        "\\Tool\\.\\UpdateBackup\\0.kept"),
                                        JournalNameCase("GameRecordByItsName",
                                                        "MendwellRecord\\Journal.txt"),
                                        JournalNameCase("GameRecordOtherSpelling",
                                                        "\\.\\MENDWELLRECORD. \\0.kept"),
                                        JournalNameCase("GameRecordShortName",
                                                        "MENDWE~1\\Journal.txt"),
                                        FailureCase{"JournalAsMember",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // Members are placed relative to the tool's folder,
                                                      // so the journal is reached without the "Tool\" that
                                                      // the root names above need. It is refused while
                                                      // members are extracted, hence -13 instead of -14.
                                                      g.WritePackage(
                                                          125, {{"UpdateBackup\\Journal.txt",
                                                                 "MWJOURNAL2 125 -1 -1 -1\n"}});
                                                    },
                                                    -13,
                                                    "更新包提取文件UpdateBackup\\Journal."
                                                    "txt失败， 更新失败！"},
                                        // The root files come first: when both stages would
                                        // fail, theirs is the code shown.
                                        FailureCase{"RootAndPatchBothFail",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The folder "no" does not exist, so the root stage
                                                      // fails by itself with -14.
                                                      Members members = RootMembers(
                                                          125, {"no\\A.dll"}, {{"no\\A.dll", "a"}});
                                                      for (const auto& m : PatchOk())
                                                        members.push_back(m);
                                                      Package(g, members);
                                                      // Without "Patch.dat" the patch stage would fail by
                                                      // itself with -15. With both faults in place, the
                                                      // code shown tells which stage is judged first.
                                                      std::remove(
                                                          (g.dir().path() + "/Patch.dat").c_str());
                                                    },
                                                    -14,
                                                    "保存数据包Root_0125.dat中文件 no\\A.dll "
                                                    "失败！"},
                                        // A name too long for a path is refused, never cut to
                                        // one that names another file.
                                        FailureCase{"RootNameTooLong",
                                                    [](GameFolder& g, SleepRecordingEnv&) {
                                                      // The expected text stops inside the name. Counted
                                                      // in GBK, the words before it take 30 bytes: 10 for
                                                      // the first five characters, 13 for "Root_0125.dat",
                                                      // 6 for the next three characters and 1 for the
                                                      // blank. 255 - 30 leaves 225 letters of the name,
                                                      // and the closing "失败！" no longer fits. A change of
                                                      // the wording before the name changes the 225.
                                                      Package(g, RootMembers(125, {LongName()},
                                                                             {{LongName(), "x"}}));
                                                    },
                                                    -14,
                                                    // The box holds 255 bytes of it.
                                                    "保存数据包Root_0125.dat中文件 " +
                                                        LongName().substr(0, 225)},
                                        // The versions are the update's last step: when
                                        // "Server.Ini" cannot be written, everything goes back.
                                        FailureCase{"VersionsNotWritten",
                                                    [](GameFolder& g, SleepRecordingEnv& env) {
                                                      // Valid parts for both stages, so nothing before the
                                                      // version step gives the run a reason to stop, and
                                                      // there are two kinds of change, a root file and the
                                                      // pack, that must be undone.
                                                      Members members = RootOk();
                                                      for (const auto& m : PatchOk())
                                                        members.push_back(m);
                                                      Package(g, members);
                                                      // Refuses the temporary file and not "Server.Ini"
                                                      // itself, which the version check has to read at the
                                                      // start. The new text goes to the ".tmp" first, so
                                                      // the old file is still whole when this fails.
                                                      env.refuseOpen = [](const char* path) {
                                                        return NamesFile(path, "Server.Ini.tmp");
                                                      };
                                                    },
                                                    -16, "写入Server.Ini 失败！"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           // The label becomes part of the test's name, so it may hold letters,
                           // digits and underscores alone and must not occur twice in the table.
                           return std::string(info.param.label);
                         });

// Names GBK cannot write (a byte 0xFF, a lead byte without its trail byte) are refused as any other
// bad name is, members and root files alike, before anything changes.
struct NotGbkCase {
  const char* label;
  // Raw bytes, not UTF-8 like the messages of FailureCase. They must not pass through a
  // conversion, which is why the test joins them to the converted text by hand.
  std::string name;
  bool member;  // a member of the package, else a root file
};

void PrintTo(const NotGbkCase& c, std::ostream* out) { *out << c.label; }

class NotGbkNameTest : public UpdateTest, public ::testing::WithParamInterface<NotGbkCase> {};

// The two kinds of name fail at different stages with different codes, but the rest is the same:
// two boxes, an unchanged game root and no record folder.
TEST_P(NotGbkNameTest, IsRefusedBeforeAnythingChanges) {
  const NotGbkCase& c = GetParam();
  game_.Write("Game.exe", "old game");
  std::string box;
  int code = 0;
  if (c.member) {
    game_.WritePackage(125, {{c.name, "member"}});
    // The name is put into the box byte for byte between two converted pieces; converting the
    // whole string would treat the stray bytes as UTF-8.
    box = Gbk("更新包提取文件") + c.name + Gbk("失败， 更新失败！");
    code = -13;
  } else {
    // Game.exe is valid and listed first, so the test also shows that a bad name further down
    // keeps the good files before it from being installed.
    Package(game_, RootMembers(125, {"Game.exe", c.name}, {{"Game.exe", "new"}, {c.name, "x"}}));
    box = Gbk("保存数据包Root_0125.dat中文件 ") + c.name + Gbk(" 失败！");
    code = -14;
  }
  const GameFolder::Tree before = game_.Snapshot();
  EXPECT_EQ(RunUpdate(), code);
  EXPECT_EQ(ui_.boxes, (std::vector<std::string>{box, Gbk("更新失败！")}));
  EXPECT_EQ(game_.Snapshot(), before);
  // The refusal comes before the update starts its record, so there must not even be an empty
  // folder of that name in the game root.
  EXPECT_FALSE(game_.Exists("MendwellRecord"));
  // Asked of the system by the name as it stands: no file of the test's own library takes bytes
  // that are no GBK.
  EXPECT_EQ(CurrentEnv()->KindOf((game_.SystemToolPath() + "\\" + c.name).c_str()),
            NameKind::kNone);
}

// GBK lead bytes run from 0x81 to 0xFE and trail bytes start at 0x40. So 0xFF cannot begin a
// character, 0x81 or 0xFE at the end has no partner, and in "\x81/a.dll" the slash is 0x2F, too
// low for a trail byte. A scanner that skips two bytes after each lead byte would swallow that
// slash and miss the separator.
INSTANTIATE_TEST_SUITE_P(
    Names, NotGbkNameTest,
    ::testing::Values(NotGbkCase{"MemberOfByteFF", "\xFF.dat", true},
                      NotGbkCase{"MemberEndingInALeadByte", "m\x81", true},
                      NotGbkCase{"RootFileOfByteFF", "a\xFF.dll", false},
                      NotGbkCase{"RootFileWithALeadByteBeforeASeparator", "\x81/a.dll", false},
                      NotGbkCase{"RootFileEndingInALeadByte", "a\xFE", false}),
    [](const ::testing::TestParamInfo<NotGbkCase>& info) { return std::string(info.param.label); });

// The same damage as in RootEntryDamaged, checked by name: the old bytes are still there and the
// temporary file beside them is gone. This gives a clearer failure than a difference between two
// trees.
TEST_F(UpdateTest, DamagedRootEntryLeavesTheOldFileAndNoTemporaryFile) {
  game_.Write("Game.exe", "old game");
  Members root = RootMembers(125, {"Game.exe"}, {{"Game.exe", std::string(90000, 'g')}});
  root[1].second = ShortOf(root[1].second, 100);
  game_.WritePackage(125, root);
  EXPECT_EQ(RunUpdate(), -14);
  EXPECT_EQ(game_.Read("Game.exe"), "old game");
  EXPECT_FALSE(game_.Exists("Game.exe.merge-tmp"));
}

// The good file comes first in the list on purpose. If files were installed as they were read,
// First.dll would already be in the game when Missing.dll is found to be absent.
TEST_F(UpdateTest, ARootFileMissingFromItsPackInstallsNoneOfThem) {
  game_.WritePackage(125, RootMembers(125, {"First.dll", "Missing.dll"}, {{"First.dll", "first"}}));
  EXPECT_EQ(RunUpdate(), -14);
  // The stage's box is the first one shown; the general failure box follows it.
  EXPECT_EQ(ui_.boxes.front(), Gbk("提取开数据包Root_0125.dat中文件 Missing.dll 失败！"));
  EXPECT_FALSE(game_.Exists("First.dll"));
}

// A stage that fails shows its own box, then the update's code: the stage code never reaches
// the status line.
TEST_F(UpdateTest, StageCodesAreShownAsTheUpdateCode) {
  // The pack without its list is the shortest way to make the root stage fail.
  game_.WritePackage(125, {RootOk()[1]});
  EXPECT_EQ(RunUpdate(), -14);
  EXPECT_EQ(ui_.statuses.back(), Gbk("更新失败, 错误代码-14."));
}

// Rows for runs that stop before the package is looked at. There is no code field because they all
// return 1, and the boxes are a list because they are compared as part of the complete sequence of
// events.
struct VersionCheckCase {
  const char* label;
  std::function<void(GameFolder&)> setUp;
  std::vector<std::string> boxes;
};

void PrintTo(const VersionCheckCase& c, std::ostream* out) { *out << c.label; }

class VersionCheckTest : public UpdateTest,
                         public ::testing::WithParamInterface<VersionCheckCase> {};

// A failed version check ends differently from a failed update: result 1 instead of a negative
// code, no general failure box, no close request and no clean-up. The window stays open and the
// package stays on disk, so the same package is still there for another start.
TEST_P(VersionCheckTest, StopsBeforeAnythingIsChangedOrDeleted) {
  const VersionCheckCase& c = GetParam();
  // The package itself is sound and fits version 124. The ini files changed by setUp are then the
  // one reason for the run to stop.
  game_.WritePackage(125, RootMembers(125, {"Game.exe"}, {{"Game.exe", "new"}}));
  c.setUp(game_);
  EXPECT_EQ(RunUpdate(), 1);
  // The complete sequence is compared here, not a tail as in UpdateFailureTest. That is how an
  // unwanted "close" or a second box would be noticed.
  std::vector<std::string> expected = {"range 0 100", "pos 0", Status("正在验证版本信息...")};
  for (const std::string& box : c.boxes) expected.push_back(Box(box));
  expected.push_back(Status("无法验证客户端版本信息！"));
  expected.push_back("result failed");
  EXPECT_EQ(ui_.events, expected);
  // The two waits of the version check and nothing after them; a run that goes on to the clean-up
  // has a further wait of 1.
  EXPECT_EQ(env_.Sleeps(), (std::vector<int>{1000, 1000}));
  // The package and its version file must both survive: without either of them a later start could
  // not apply the update.
  EXPECT_TRUE(game_.ToolExists("ManualUpdate_0124_to_0125.mup"));
  EXPECT_TRUE(game_.ToolExists("ManualUpateVer.txt"));
  EXPECT_FALSE(game_.Exists("Game.exe"));
  EXPECT_TRUE(CleanupRequests().empty());
  EXPECT_FALSE(worker_->busy());
  // An outcome of its own, so that a caller can tell this from kFailed, where the clean-up has
  // run.
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kVersionCheckFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, VersionCheckTest,
    ::testing::Values(
        VersionCheckCase{
            "NoServerIni",
            [](GameFolder& g) { std::remove((g.dir().path() + "/Server.Ini").c_str()); },
            {"无法打开Server.Ini, 更新失败！"}},
        VersionCheckCase{"NoAppeVer",
                         [](GameFolder& g) {
                           // Two of the three component versions are given and "Update AppeVer" is
                           // left out. One absent key is enough to stop the check, even though the
                           // main version is readable.
                           g.Write("Server.Ini",
                                   "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\n"
                                   "Update ToolVer=1\r\n");
                         },
                         {"从Server.Ini读取版本信息失败!"}},
        VersionCheckCase{"VersionMinusOne",
                         [](GameFolder& g) { g.Write("Server.Ini", ServerIni(-1, 7, 8, 9)); },
                         {"从Server.Ini读取版本信息失败!"}},
        VersionCheckCase{"RootVerMinusOne",
                         [](GameFolder& g) { g.Write("Server.Ini", ServerIni(124, -1, 8, 9)); },
                         {"从Server.Ini读取版本信息失败!"}},
        VersionCheckCase{"ToolVerMissing",
                         [](GameFolder& g) {
                           // As in NoAppeVer, with the last key gone, so each of the two is shown
                           // to be needed. The rows with -1 get the same box: that value counts as
                           // not readable, while other negative numbers are accepted, as the last
                           // test of the file shows.
                           g.Write("Server.Ini",
                                   "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\n"
                                   "Update AppeVer=1\r\n");
                         },
                         {"从Server.Ini读取版本信息失败!"}},
        VersionCheckCase{
            "NoUpdateIni",
            [](GameFolder& g) { std::remove((g.dir().path() + "/Update.Ini").c_str()); },
            {"无法打开Update.Ini, 更新失败！"}},
        VersionCheckCase{"UpdateAppEmpty",
                         [](GameFolder& g) { g.Write("Update.Ini", "[Config]\r\nUpdateApp=\r\n"); },
                         {"读取Update.Ini失败！"}},
        VersionCheckCase{"UpdateAppMissing",
                         [](GameFolder& g) { g.Write("Update.Ini", "[Config]\r\nOther=x\r\n"); },
                         {"读取Update.Ini失败！"}}),
    [](const ::testing::TestParamInfo<VersionCheckCase>& info) {
      return std::string(info.param.label);
    });

// A second copy at work on the game refuses before anything is read; it has no result of its own
// to tell (the frontend's taskbar button shows none), only the box and the close.
TEST_F(UpdateTest, ACopyRefusedBesideAnotherTellsNoResult) {
  // Another process holds the game's lock.
  class LockedGameEnv final : public EnvWrapper {
   public:
    using EnvWrapper::EnvWrapper;
    // Reports the lock as taken and leaves the out pointer alone, so the worker gets no lock to
    // hold or release. The other operations still go through to the wrapped environment.
    FolderLockResult LockFolder(const char*, std::unique_ptr<FolderLock>*) override {
      return FolderLockResult::kHeldElsewhere;
    }
  };
  // A package that would succeed if it were applied: an unchanged snapshot is then due to the
  // refusal alone.
  game_.WritePackage(125, RootOk());
  const GameFolder::Tree before = game_.Snapshot();
  LockedGameEnv locked(&env_);
  // Declared after `locked` and therefore destroyed before it, so the environment in use never
  // points to an object that is already gone.
  ScopedEnv scoped(&locked);
  worker_->Run();
  EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kRefused);
  // Neither a failure status nor "result failed" is in the list, and the box is a plain one with a
  // title of its own. The first three events are those of a normal start, so the lock is tried
  // after the window has been set up.
  const std::vector<std::string> expected = {
      "range 0 100",
      "pos 0",
      Status("正在验证版本信息..."),
      "plain box " + Gbk("错误") + "|" + Gbk("已经有一个更新程序正在运行！"),
      "close",
  };
  EXPECT_EQ(ui_.events, expected);
  EXPECT_EQ(game_.Snapshot(), before);
}

TEST_F(UpdateTest, ZeroAndNegativeInstalledVersionsAreAccepted) {
  // Version 0 and a component version of -5 are real values. A check written as "less than or
  // equal to 0" or "less than 0" would reject them; of the values tried in this file, -1 is the
  // one treated as unreadable.
  game_.Write("Server.Ini", ServerIni(0, -5, 0, 3));
  // 1 is the step after 0, so the package is named "0000_to_0001". It has no members and a list
  // with one empty line, which leaves the versions as the thing to update.
  game_.WritePackage(1, {}, {""});
  // After success the package is deleted, which also shows that the clean-up worked out the file
  // name correctly from version 0.
  EXPECT_EQ(RunUpdate(), 0);
  EXPECT_EQ(game_.ToolExists("ManualUpdate_0000_to_0001.mup"), false);
}

}  // namespace
