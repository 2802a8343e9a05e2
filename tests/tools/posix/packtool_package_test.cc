// `packtool package` run on pairs of game trees the way a publisher would, each package then
// applied with the real mendwell to a copy of the old tree, which must come out as the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/data_file.h"
#include "base/file_source.h"
#include "codec/codec.h"
#include "pack/pack_entry_key.h"
#include "pack/pack_file.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"
#include "platform/native_names.h"
#include "platform/sha256.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"
#include "support/platform/child_process.h"
#include "support/platform/test_program.h"

namespace {

namespace fs = std::filesystem;

// A file of a game root ('/' separated, UTF-8 as on the disk) or an entry of its data pack (GBK,
// '\' separated, as the game names it), with its bytes.
using Files = std::map<std::string, std::string>;

// The four keys of Server.Ini, by default with OLD's values. They all differ, so a key written in
// another's place shows. A key that the update raises takes the new version number: RootVer goes
// from 3 to 125, not to 4.
struct Versions {
  int version = 124;
  int rootVer = 3;
  int toolVer = 4;
  int appeVer = 5;
};

// Tests compare this text as a whole with what the update writes, plus one blank line at its end,
// so the order of the keys and the CR LF ends count.
std::string ServerIni(const Versions& v) {
  return "[Environment]\r\nUpdate Version=" + std::to_string(v.version) +
         "\r\nUpdate RootVer=" + std::to_string(v.rootVer) +
         "\r\nUpdate ToolVer=" + std::to_string(v.toolVer) +
         "\r\nUpdate AppeVer=" + std::to_string(v.appeVer) + "\r\n";
}

// Server.Ini and Update.Ini are not in `root`: WriteTree adds them to every tree. A test that
// compares an updated game with `root` therefore has to add Update.Ini to what it expects and
// treat Server.Ini on its own.
struct Tree {
  Files root;
  Files pack;  // empty: no "Patch.dat"
  CodecType codec = kCodecZlib;
  Versions versions;
};

const std::string kBig = PlainBytes(3, 150000, true);
// The last 10000 of 150000 bytes give way to 12, so most of the content is the same but the size
// drops to 140012.
const std::string kBigChanged = kBig.substr(0, 140000) + "changed tail";
// 更新 (a folder) and 更新\乗.txt, whose second GBK byte is '\'.
const std::string kGbkFolder = "\xE6\x9B\xB4\xE6\x96\xB0";
// Needs kGbkFolder to be defined above: constants of this kind are built at run time in the order
// they stand in the file.
const std::string kGbkFile = kGbkFolder + "/\xE4\xB9\x97.txt";
const std::string kGbkEntry = "\xB8\xFC\xD0\xC2\\\x81\x5C.txt";

Tree OldGame() {
  Tree tree;
  // Which file changes matters for the version keys: a changed Run.dad alone makes the update
  // raise AppeVer, as one of the refusals further down shows. The keep.txt gives OLD the GBK
  // folder, without which a new file there would be refused.
  tree.root = {{"Readme.txt", "old readme"},   {"Run.dad", "run 124"},
               {"Updater.exe", "updater 124"}, {"bin/Launcher.cfg", "server=old"},
               {"bin/deep/Skin.bin", kBig},    {kGbkFolder + "/keep.txt", "keep"}};
  tree.pack = {{"data\\a.txt", "alpha"},
               {"data\\b.txt", "beta"},
               {"data\\big.bin", kBig},
               {kGbkEntry, "gbk entry"}};
  return tree;
}

// OLD with Update Version raised by one, the only step a package can make. The other keys keep
// OLD's values until a test raises them.
Tree NewGame() {
  Tree tree = OldGame();
  tree.versions.version = 125;
  return tree;
}

struct Case {
  const char* name;
  Tree newGame;
  std::vector<std::string> warnings;  // texts that stderr must hold
  Files leftRoot;                     // OLD's files the package cannot delete
  Files leftPack;                     // OLD's entries the merge cannot delete
  // Comes last and has a default, so the brace lists below can stop before it and start from
  // OldGame().
  Tree oldGame = OldGame();
};

// Other tests take cases by index: [3] raises every key and [6] reports deletions. Three of them
// assert the name first, so a case put in ahead of these makes them fail; ManifestGame goes by the
// index alone. Add new cases at the end.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    Case c{"RootFilesOnly", NewGame(), {}, {}, {}};
    c.newGame.root["Readme.txt"] = "new readme";
    c.newGame.root["bin/deep/Skin.bin"] = kBigChanged;  // same folder, changed content
    c.newGame.root["bin/deep/Added.txt"] = "added in a sub-folder";
    c.newGame.versions.rootVer = 125;
    cases.push_back(c);
  }
  {
    Case c{"PackEntriesOnly", NewGame(), {}, {}, {}};
    c.newGame.pack["data\\b.txt"] = "beta v2";
    c.newGame.pack["data\\big.bin"] = kBigChanged;
    c.newGame.pack["data\\c.txt"] = "gamma";
    cases.push_back(c);
  }
  {
    // The same content under another codec counts as unchanged; the merge keeps OLD's codec.
    Case c{"PackEntriesInAnotherCodec", NewGame(), {"packed with lzo, OLD's with zlib"}, {}, {}};
    c.newGame.codec = kCodecLzo;
    c.newGame.pack["data\\c.txt"] = "gamma";
    cases.push_back(c);
  }
  {
    Case c{"RootFilesAndEntriesRaiseEveryKey", NewGame(), {}, {}, {}};
    c.newGame.root["Run.dad"] = "run 125";
    c.newGame.root["Updater.exe"] = "updater 125";
    c.newGame.root["bin/Launcher.cfg"] = "server=new";
    c.newGame.pack["data\\a.txt"] = "alpha v2";
    c.newGame.versions = {125, 125, 125, 125};
    cases.push_back(c);
  }
  {
    // NEW raises RootVer and AppeVer with no such file changed: unchanged ones carry the keys.
    Case c{"VersionKeysRaisedByUnchangedFiles", NewGame(), {}, {}, {}};
    // ToolVer stays at 4, so the package must raise two keys and leave the third.
    c.newGame.versions = {125, 125, 4, 125};
    cases.push_back(c);
  }
  // Only Update Version moves, from 124 to 125; even so a package has to be built and applied.
  cases.push_back({"NothingChanged", NewGame(), {}, {}, {}});
  {
    // The update replaces and adds but does not delete. The two names gone from NEW are therefore
    // expected in the game with OLD's bytes, and the warnings have to say so; the changed
    // data\a.txt still has to arrive.
    Case c{"DeletionsReported",
           NewGame(),
           {"cannot delete them: Readme.txt", "Patch.dat are gone from NEW's"},
           {{"Readme.txt", "old readme"}},
           {{"data\\b.txt", "beta"}}};
    c.newGame.root.erase("Readme.txt");
    c.newGame.pack.erase("data\\b.txt");
    c.newGame.pack["data\\a.txt"] = "alpha v2";
    cases.push_back(c);
  }
  {
    Case c{"GbkNames", NewGame(), {}, {}, {}};
    c.newGame.root[kGbkFile] = "gbk root file";
    c.newGame.root[kGbkFolder + "/keep.txt"] = "kept no more";
    c.newGame.pack[kGbkEntry] = "gbk entry v2";
    c.newGame.pack["\xB8\xFC\xD0\xC2\\\xD0\xC2.txt"] = "new gbk entry";  // 更新\新.txt
    c.newGame.versions.rootVer = 125;
    cases.push_back(c);
  }
  return cases;
}

// gtest prints a case by its name rather than by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The names whose bytes differ between two sets of files, or that only one of them holds.
std::vector<std::string> Differing(const Files& expected, const Files& actual) {
  // Names are given without bytes, as these can be long or binary; an empty list means the sets
  // are equal. {a: 1, b: 2} against {b: 3, c: 4} gives missing a, differs b, extra c.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      names.push_back("missing " + name);
    } else if (found->second != bytes) {
      names.push_back("differs " + name);
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) names.push_back("extra " + name);
  }
  return names;
}

class PackageTest : public ::testing::Test {
 protected:
  struct RunResult {
    int code;
    std::string out;
    std::string err;
  };

  // The line goes through a shell, which does the redirection, so names with blanks or special
  // bytes need quotes in `args`. With /dev/null as its input, a program that tried to read would
  // get the end of the file at once. The texts are read back before the next run writes over them.
  RunResult Packtool(const std::string& args) {
    const std::string command =
        std::string("'") + MW_BINARY_DIR + "/packtool' " + args + " >run.out 2>run.err </dev/null";
    const int code = RunCommandLine(command);
    return {code, dir_.Read("run.out"), dir_.Read("run.err")};
  }

  // Adds and overwrites files but removes none: what an earlier tree left in the same folder
  // stays, so a test that reuses a folder has to clear it first.
  void WriteTree(const std::string& folder, const Tree& tree) {
    for (const auto& [name, bytes] : tree.root) dir_.Write(folder + "/" + name, bytes);
    dir_.Write(folder + "/Server.Ini", ServerIni(tree.versions));
    dir_.Write(folder + "/Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
    if (tree.pack.empty()) return;
    PackWriter writer(tree.codec);
    for (const auto& [name, bytes] : tree.pack) writer.AddBytes(name, bytes);
    std::string error;
    const std::string image = writer.Build(&error);
    // An ASSERT in a helper leaves the helper only. The test is marked as failed, but its body
    // goes on with a tree that has no new Patch.dat.
    ASSERT_FALSE(image.empty()) << error;
    dir_.Write(folder + "/Patch.dat", image);
  }

  // Copies OLD to "game", puts the package into its tool folder and runs mendwell there.
  // `below` is the folder of "old" and "game" ('/' at its end) and `tool` the tool folder's name.
  void ApplyWithMendwell(const std::string& packageFolder, const std::string& below = "",
                         const std::string& tool = "Tool") {
    const std::string game = dir_.path() + "/" + below + "game";
    // The copy has no overwrite option and throws on a file that already exists, so `game` must
    // not be there yet: one call for each `below`.
    fs::copy(dir_.path() + "/" + below + "old", game, fs::copy_options::recursive);
    fs::create_directories(game + "/" + tool);
    for (const auto& item : fs::directory_iterator(dir_.path() + "/" + packageFolder))
      fs::copy_file(item.path(), game + "/" + tool + "/" + item.path().filename().string());
    fs::create_directories(dir_.path() + "/runtime");
    TestProgram::Options options;
    options.program = std::string(MW_BINARY_DIR) + "/mendwell";
    options.folder = game + "/" + tool;
    options.outputFile = dir_.path() + "/mendwell.out";
    // An empty DISPLAY and a runtime folder of the test's own keep the desktop of whoever runs the
    // tests out of it.
    options.environment = {{"DISPLAY", ""}, {"XDG_RUNTIME_DIR", dir_.path() + "/runtime"}};
    TestProgram mendwell(options);
    ASSERT_EQ(mendwell.Wait(60000), 0) << mendwell.Output();
  }

  // The files below a folder ('/' separated), but for the tool folder and the data pack.
  Files RootFiles(const std::string& folder, const std::string& tool = "Tool") {
    Files files;
    const fs::path root = dir_.path() + "/" + folder;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
      const std::string name = it->path().lexically_relative(root).generic_string();
      // `name` is the path below the game's root, so only the two at the top are left out; a
      // bin/Patch.dat would count as a root file.
      if (name == tool || name == "Patch.dat") {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file()) files[name] = dir_.Read(folder + "/" + name);
    }
    return files;
  }

  // Every named entry of the game's data pack, read through the pack code, and how many it holds.
  Files PackEntries(const Files& names, uint32_t* count, const std::string& below = "") {
    // Only the keys of `names` are used, not the bytes. An entry that nobody named shows in the
    // count alone, so a caller that wants to rule out extra entries has to check that too.
    Files entries;
    PackFile pack;
    // The library takes the system's form of the path, which names any folder.
    const std::string patch = SystemPathFromNative(dir_.path() + "/" + below + "game/Patch.dat");
    EXPECT_TRUE(pack.Open(patch.c_str()));
    *count = pack.EntryCount();
    PackList packs;
    EXPECT_EQ(packs.OpenPack(patch.c_str(), 0), 1);
    // The source is a setting that outlives this call. Pack only keeps a file on the disk from
    // answering for a missing entry, and the setting is put back before the return, so nothing
    // between here and there may leave early.
    SelectFileSource(kPackOnly);
    for (const auto& [name, bytes] : names) {
      DataFile file;
      // Both markers end up as content, so a caller's comparison reports the entry as differing.
      std::string plain = "<missing>";
      if (file.Open(name.c_str()) == 1) {
        plain.assign(static_cast<size_t>(file.Size()), '\0');
        if (file.Read(plain.data(), file.Size()) != file.Size()) plain = "<short>";
      }
      entries[name] = plain;
    }
    SelectFileSource(kDiskThenPack);
    return entries;
  }

  TempDir dir_;
};

class PackagePairTest : public PackageTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PackagePairTest, MendwellTurnsOldIntoNew) {
  const Case& c = GetParam();
  WriteTree("old", c.oldGame);
  WriteTree("new", c.newGame);
  const RunResult built = Packtool("package old new -o pkg");
  ASSERT_EQ(built.code, 0) << built.err;
  for (const std::string& warning : c.warnings)
    EXPECT_NE(built.err.find(warning), std::string::npos) << built.err;
  // Without an expected warning, stderr has to be empty, so a new or stray message fails the case
  // too.
  if (c.warnings.empty()) {
    EXPECT_EQ(built.err, "");
  }
  EXPECT_EQ(dir_.Read("pkg/ManualUpateVer.txt"), "125\r\n");
  ASSERT_TRUE(dir_.Exists("pkg/ManualUpdate_0124_to_0125.mup"));

  ApplyWithMendwell("pkg");
  Files expectedRoot = c.newGame.root;
  // insert keeps a name that is already there, so NEW's bytes win over what OLD left.
  expectedRoot.insert(c.leftRoot.begin(), c.leftRoot.end());
  expectedRoot["Update.Ini"] = "[Config]\r\nUpdateApp=Updater.exe\r\n";
  Files root = RootFiles("game");
  // The update rewrites "Server.Ini" in its own layout; its keys are what counts.
  EXPECT_EQ(root["Server.Ini"], ServerIni(c.newGame.versions) + "\r\n");
  // expectedRoot has no Server.Ini, so it would be reported as extra. Had the file been missing,
  // the index above would have added an empty text, which fails the comparison there.
  root.erase("Server.Ini");
  EXPECT_EQ(Differing(expectedRoot, root), std::vector<std::string>{});

  Files expectedPack = c.newGame.pack;
  expectedPack.insert(c.leftPack.begin(), c.leftPack.end());
  uint32_t count = 0;
  EXPECT_EQ(Differing(expectedPack, PackEntries(expectedPack, &count)), std::vector<std::string>{});
  // Catches entries the game's pack holds beyond the expected names, which the lookup by name
  // cannot see.
  EXPECT_EQ(count, expectedPack.size());
}

// The publisher's trees, the package and the game all lie below folders whose names GBK cannot
// write (jörg, Straße, Hangul, an emoji), named relative and in full: the package is built and
// checked there, and mendwell applies it there.
TEST_F(PackageTest, WorksBelowFoldersGbkCannotName) {
  Case c = Cases()[3];
  ASSERT_EQ(std::string(c.name), "RootFilesAndEntriesRaiseEveryKey");
  c.newGame.root[kGbkFile] = "gbk root file";
  const std::string places[] = {"Spiele-j\xC3\xB6rg/",
                                "Stra\xC3\x9F"
                                "e/\xEA\xB2\x8C\xEC\x9E\x84/",
                                "\xF0\x9F\x8E\xAE/"};
  for (const std::string& below : places) {
    SCOPED_TRACE(below);
    WriteTree(below + "old", c.oldGame);
    WriteTree(below + "new", c.newGame);
    const std::string package = below + "pkg-\xC3\xB6";
    const std::string newGame = dir_.path() + "/" + below + "new";
    // OLD and the output are given relative and NEW in full, so both forms pass through one run;
    // the message below has to repeat NEW's path as it was given.
    const RunResult built =
        Packtool("package '" + below + "old' '" + newGame + "' -o '" + package + "' --check");
    ASSERT_EQ(built.code, 0) << built.err;
    EXPECT_NE(built.out.find("check: the updated copy matches " + newGame), std::string::npos)
        << built.out;
    ASSERT_TRUE(dir_.Exists(package + "/ManualUpdate_0124_to_0125.mup"));

    ApplyWithMendwell(package, below, "Werkzeug-\xC3\xB6");
    Files root = RootFiles(below + "game", "Werkzeug-\xC3\xB6");
    EXPECT_EQ(root["Server.Ini"], ServerIni(c.newGame.versions) + "\r\n");
    root.erase("Server.Ini");
    Files expectedRoot = c.newGame.root;
    expectedRoot["Update.Ini"] = "[Config]\r\nUpdateApp=Updater.exe\r\n";
    EXPECT_EQ(Differing(expectedRoot, root), std::vector<std::string>{});
    uint32_t count = 0;
    EXPECT_EQ(Differing(c.newGame.pack, PackEntries(c.newGame.pack, &count, below)),
              std::vector<std::string>{});
  }
}

// One rule a package must keep and a change that breaks it. The change is made to NEW unless
// changesOld is set.
struct Refusal {
  const char* name;
  std::function<void(Tree&)> change;
  const char* error;  // what stderr must say
  bool changesOld = false;
};

TEST_F(PackageTest, RefusesWhatTheUpdateCannotDoAndWritesNothing) {
  // The last row does not drop the key: ServerIni writes RootVer=-1, and the message counts that
  // as no key.
  const Refusal refusals[] = {
      {"a root file in a folder OLD lacks", [](Tree& t) { t.root["maps/new/Town.map"] = "town"; },
       "its folder \"maps\\new\" does not exist in OLD, and the update creates no folders"},
      {"a version that is not OLD's plus one", [](Tree& t) { t.versions.version = 126; },
       "\"Update Version\" is 126; a package leads from OLD's 124 to 125"},
      {"a version key the update cannot reach", [](Tree& t) { t.versions.appeVer = 7; },
       "NEW's Server.Ini has \"Update AppeVer\"=7; the update can only keep OLD's 5 or set it to "
       "125"},
      {"a changed file raising a key NEW keeps", [](Tree& t) { t.root["Run.dad"] = "run 125"; },
       "NEW's Server.Ini keeps \"Update AppeVer\" at 5, but the root files of the package make the "
       "update set it to 125"},
      {"a data pack only NEW has", [](Tree& t) { t.pack.clear(); },
       "NEW has a Patch.dat and OLD has none", true},
      {"a missing version key", [](Tree& t) { t.versions.rootVer = -1; },
       "Server.Ini has no \"Update RootVer\""},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // All rows share the folders. Town.map of the first row would otherwise stay in NEW, where
    // WriteTree does not remove it, and a later row could meet that refusal instead of its own.
    fs::remove_all(dir_.path() + "/old");
    fs::remove_all(dir_.path() + "/new");
    Tree oldGame = OldGame();
    Tree newGame = NewGame();
    refusal.change(refusal.changesOld ? oldGame : newGame);
    WriteTree("old", oldGame);
    WriteTree("new", newGame);
    const RunResult built = Packtool("package old new -o pkg");
    EXPECT_EQ(built.code, 1);
    EXPECT_NE(built.err.find(refusal.error), std::string::npos) << built.err;
    // `pkg` is shared too, so this also holds that no earlier row left a package behind.
    EXPECT_FALSE(dir_.Exists("pkg/ManualUpateVer.txt"));
    EXPECT_FALSE(dir_.Exists("pkg/ManualUpdate_0124_to_0125.mup"));
  }
}

// The update job could not open a package whose member is 64 MiB or longer.
TEST_F(PackageTest, RefusesAMemberOf64MiBOrMore) {
  Tree newGame = NewGame();
  // 33 << 20 is 33 MiB. Neither file reaches the limit alone, but both go into Root_0125.dat, 66
  // MiB together, and the store codec below keeps them at that size.
  newGame.root["bin/one.bin"] = PlainBytes(11, 33 << 20);
  newGame.root["bin/two.bin"] = PlainBytes(12, 33 << 20);
  newGame.versions.rootVer = 125;
  WriteTree("old", OldGame());
  WriteTree("new", newGame);
  const RunResult built = Packtool("package old new -o pkg --codec store");
  EXPECT_EQ(built.code, 1);
  EXPECT_NE(built.err.find("Root_0125.dat"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("must stay below 64 MiB"), std::string::npos) << built.err;
  EXPECT_FALSE(dir_.Exists("pkg/ManualUpdate_0124_to_0125.mup"));
}

TEST_F(PackageTest, UsageErrorsExitWithTwo) {
  WriteTree("old", OldGame());
  WriteTree("new", NewGame());
  for (const char* args :
       {"package", "package old", "package old new --codec bogus", "package old new --bogus"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Packtool(args).code, 2);
  }
  const RunResult help = Packtool("package --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--check"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--no-manifest"), std::string::npos) << help.out;
}

// Folders that hold an offline update, and those named by --tool-folder, are no game files.
TEST_F(PackageTest, LeavesToolFoldersOut) {
  Tree oldGame = OldGame();
  // The marker file makes Upd a tool folder without any option. Its text differs between the
  // trees, so the package would list it if the folder were walked.
  oldGame.root["Upd/ManualUpateVer.txt"] = "124";
  Tree newGame = NewGame();
  newGame.root["Upd/ManualUpateVer.txt"] = "125";
  newGame.root["Upd/notes.txt"] = "not a game file";
  // OLD has no Mine folder, so taken as a game file this one would make the package be refused.
  newGame.root["Mine/x.txt"] = "not a game file either";
  WriteTree("old", oldGame);
  WriteTree("new", newGame);
  const RunResult built = Packtool("package old new -o pkg --tool-folder Mine");
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_NE(built.out.find("0 root files"), std::string::npos) << built.out;
  EXPECT_EQ(dir_.Read("pkg/ManualUpdateFileList.txt"), "");
}

// Links and special files are no game files: in neither tree, nor in the copy --check updates.
// The links of each tree lead to a folder of its own beside it, whose contents differ: following
// them would make files of NEW differ from OLD's.
TEST_F(PackageTest, PassesLinksAndSpecialFilesByNamingThem) {
  struct Odd {
    const char* name;
    const char* linkTarget;  // "OUTSIDE" standing for the tree's folder beside it; nullptr: a FIFO
  };
  // bin/deep/Loop leads to bin, the folder above its own, so a walk that followed it would go
  // round in circles. Reading bin/Pipe would wait for a writer.
  const Odd odds[] = {
      {"Linked.txt", "OUTSIDE/secret.txt"}, {"Linked", "OUTSIDE"}, {"bin/deep/Loop", ".."},
      {"bin/Dangling", "nowhere"},          {"bin/Pipe", nullptr},
  };
  for (const char* tree : {"old", "new"}) {
    WriteTree(tree, std::string(tree) == "old" ? OldGame() : NewGame());
    const std::string beside = dir_.path() + "/" + tree + "-outside";
    dir_.Write(std::string(tree) + "-outside/secret.txt", std::string(tree) + " secret");
    for (const Odd& odd : odds) {
      const fs::path at = dir_.path() + "/" + tree + "/" + odd.name;
      if (!odd.linkTarget) {
        ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
        continue;
      }
      std::string target = odd.linkTarget;
      // 7 is the length of OUTSIDE. For the old tree, OUTSIDE/secret.txt becomes the full path of
      // old-outside/secret.txt; the targets .. and nowhere stay relative to the link's folder.
      if (target.rfind("OUTSIDE", 0) == 0) target.replace(0, 7, beside);
      fs::create_symlink(target, at);
    }
  }
  const RunResult built = Packtool("package old new -o pkg --check");
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_NE(built.out.find("0 root files"), std::string::npos) << built.out;
  EXPECT_NE(built.out.find("check: the updated copy matches new"), std::string::npos) << built.out;
  for (const char* tree : {"old", "new"}) {
    for (const Odd& odd : odds) {
      const std::string path = std::string(tree) + "/" + odd.name;
      SCOPED_TRACE(path);
      const std::string warning = odd.linkTarget ? "packtool: warning: skipping link " + path + "\n"
                                                 : "packtool: warning: skipping " + path +
                                                       ": neither a file nor a folder\n";
      EXPECT_NE(built.err.find(warning), std::string::npos) << built.err;
    }
  }
}

TEST_F(PackageTest, CheckAppliesThePackageAndComparesWithNew) {
  Case both = Cases()[3];
  ASSERT_EQ(std::string(both.name), "RootFilesAndEntriesRaiseEveryKey");
  WriteTree("old", both.oldGame);
  WriteTree("new", both.newGame);
  const RunResult passed = Packtool("package old new -o pkg --codec lha --check");
  EXPECT_EQ(passed.code, 0) << passed.err;
  EXPECT_NE(passed.out.find("check: the updated copy matches new and the package's manifest"),
            std::string::npos)
      << passed.out;
  // OLD itself is left as it was.
  EXPECT_EQ(dir_.Read("old/Run.dad"), "run 124");
}

TEST_F(PackageTest, CheckFailsNamingEveryDifference) {
  Case deletions = Cases()[6];
  ASSERT_EQ(std::string(deletions.name), "DeletionsReported");
  WriteTree("old", deletions.oldGame);
  WriteTree("new", deletions.newGame);
  char key[16];
  std::snprintf(key, sizeof key, "%08X", PackKeyForName("data\\b.txt"));
  const RunResult failed = Packtool("package old new -o pkg --check");
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("check: not in NEW: Readme.txt"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find(std::string("check: Patch.dat entries not in NEW: ") + key),
            std::string::npos)
      << failed.err;
  // One root file and one entry were deleted; the changed data\a.txt comes with the package and so
  // is no difference.
  EXPECT_NE(failed.err.find("2 differences"), std::string::npos) << failed.err;
}

// A manifest record's SHA-256 field for some bytes.
std::string Sha256Text(const std::string& bytes) {
  Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  uint8_t digest[Sha256::kDigestSize];
  // (failed) cannot equal a digest's hex text, so a failed hash shows up as a mismatch.
  return hash.Finish(digest) ? Sha256::HexText(digest) : "(failed)";
}

std::string KeyText(const char* name) {
  char key[16];
  std::snprintf(key, sizeof key, "%08X", PackKeyForName(name));
  return key;
}

// The package brings changed root files and a changed and a new entry.
Tree ManifestGame() {
  // Against OLD that makes three root files, Run.dad, Updater.exe and bin/Launcher.cfg, and two
  // entries, the changed data\a.txt and the new data\c.txt. The manifest tests count on these
  // numbers.
  Tree tree = Cases()[3].newGame;
  tree.pack["data\\c.txt"] = "gamma";
  return tree;
}

TEST_F(PackageTest, ManifestDescribesWhatThePackageInstalls) {
  WriteTree("old", OldGame());
  WriteTree("new", ManifestGame());
  // One name fits an entry of the package and one fits none. data\c.txt is not listed, so its
  // record ends after the digest.
  dir_.Write("names.txt", "data\\a.txt\r\nunknown\\name.txt\r\n");
  const RunResult built = Packtool("package old new -o pkg --names names.txt");
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_NE(built.out.find("Manifest_0125.txt: the manifest of 3 root files and 2 entries"),
            std::string::npos)
      << built.out;
  EXPECT_EQ(dir_.Read("pkg/ManualUpdateFileList.txt").find("Manifest"), std::string::npos);

  const RunResult extracted =
      Packtool("extract pkg/ManualUpdate_0124_to_0125.mup Manifest_0125.txt -o got");
  ASSERT_EQ(extracted.code, 0) << extracted.err;
  // Root files in the root list's order, then the entries by key, named where names.txt names
  // them.
  std::vector<std::string> entries = {
      "E " + KeyText("data\\a.txt") + " 8 " + Sha256Text("alpha v2") + " data\\a.txt\r\n",
      "E " + KeyText("data\\c.txt") + " 5 " + Sha256Text("gamma") + "\r\n"};
  // The records stand in the order of the keys, not of the names. substr(2, 8) skips the E and its
  // blank and takes the eight digits, which sort as text as they do as numbers.
  if (entries[0].substr(2, 8) > entries[1].substr(2, 8)) std::swap(entries[0], entries[1]);
  std::string expected = "MendwellManifest 1\r\nVersion 125\r\n";
  // Type, size, digest and name: run 125 has 7 bytes. Names are written with a backslash, as
  // bin\Launcher.cfg shows.
  expected += "R 7 " + Sha256Text("run 125") + " Run.dad\r\n";
  expected += "R 11 " + Sha256Text("updater 125") + " Updater.exe\r\n";
  expected += "R 10 " + Sha256Text("server=new") + " bin\\Launcher.cfg\r\n";
  EXPECT_EQ(dir_.Read("got/Manifest_0125.txt"), expected + entries[0] + entries[1]);

  // NEW matches it, read from the package, from a folder holding the package, or from a folder
  // holding the member itself.
  for (const char* from : {"pkg/ManualUpdate_0124_to_0125.mup", "pkg", "got"}) {
    SCOPED_TRACE(from);
    const RunResult verified = Packtool(std::string("verify-update new ") + from);
    EXPECT_EQ(verified.code, 0) << verified.err;
    EXPECT_NE(verified.out.find("3 root files and 2 Patch.dat entries checked; mismatches: 0"),
              std::string::npos)
        << verified.out;
  }
  // OLD does not.
  EXPECT_EQ(Packtool("verify-update old pkg").code, 1);
}

TEST_F(PackageTest, VerifyUpdateListsEveryMismatch) {
  WriteTree("old", OldGame());
  WriteTree("new", ManifestGame());
  ASSERT_EQ(Packtool("package old new -o pkg").code, 0);
  // Starts from NEW, which matches the manifest, and makes five changes, one for each message
  // below.
  Tree game = ManifestGame();
  game.root["Run.dad"] = "run 126";              // same size, other bytes
  game.root["Updater.exe"] = "updater 125 (b)";  // another size
  game.root.erase("bin/Launcher.cfg");
  // Same length as alpha v2, so only the digest can tell them apart.
  game.pack["data\\a.txt"] = "alpha v3";
  game.pack.erase("data\\c.txt");
  WriteTree("game", game);
  const std::string before = dir_.Read("game/Patch.dat");

  const RunResult verified = Packtool("verify-update game pkg");
  EXPECT_EQ(verified.code, 1);
  const std::string prefix = "packtool: verify-update: ";
  const std::string mismatches[] = {
      "root file Run.dad: its SHA-256 differs",
      "root file Updater.exe: 15 bytes, the manifest says 11",
      "missing root file bin\\Launcher.cfg",
      "entry " + KeyText("data\\a.txt") + ": its SHA-256 differs",
      "missing entry " + KeyText("data\\c.txt"),
  };
  for (const std::string& line : mismatches)
    EXPECT_NE(verified.err.find(prefix + line + "\n"), std::string::npos) << verified.err;
  EXPECT_NE(verified.out.find("mismatches: 5"), std::string::npos) << verified.out;
  // Reporting a mismatch must not repair it: the game stays as it was.
  EXPECT_EQ(dir_.Read("game/Run.dad"), "run 126");
  EXPECT_EQ(dir_.Read("game/Patch.dat"), before);

  fs::remove(dir_.path() + "/game/Patch.dat");
  const RunResult noPack = Packtool("verify-update game pkg");
  EXPECT_EQ(noPack.code, 1);
  EXPECT_NE(noPack.err.find("missing Patch.dat"), std::string::npos) << noPack.err;
  EXPECT_NE(noPack.err.find("missing entry " + KeyText("data\\a.txt")), std::string::npos);
}

TEST_F(PackageTest, NoManifestLeavesTheMemberOut) {
  WriteTree("old", OldGame());
  WriteTree("new", ManifestGame());
  const RunResult built = Packtool("package old new -o pkg --no-manifest --check");
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_EQ(built.out.find("Manifest_"), std::string::npos) << built.out;
  EXPECT_NE(Packtool("extract pkg/ManualUpdate_0124_to_0125.mup Manifest_0125.txt -o got").code, 0);
  const RunResult verified = Packtool("verify-update new pkg");
  // 2 rather than 1: nothing could be compared, whereas 1 reports mismatches found.
  EXPECT_EQ(verified.code, 2);
  EXPECT_NE(verified.err.find("has no Manifest_0125.txt"), std::string::npos) << verified.err;
}

TEST_F(PackageTest, VerifyUpdateRefusesWhatItCannotRead) {
  WriteTree("new", NewGame());
  dir_.Write("bad/Manifest_0125.txt", "MendwellManifest 1\r\nVersion 125\r\nR 3 abc x\r\n");
  dir_.Write("other/Manifest_0125.txt", "MendwellManifest 1\r\nVersion 126\r\n");
  // The test looks for Manifest_012, the start both names share, so it does not matter which one
  // the message puts first.
  dir_.Write("two/Manifest_0125.txt", "MendwellManifest 1\r\nVersion 125\r\n");
  dir_.Write("two/Manifest_0126.txt", "MendwellManifest 1\r\nVersion 126\r\n");
  dir_.Write("renamed.mup", "not even a pack");
  dir_.Write("empty/Manifest_0125.txt", "");
  struct Refusal {
    const char* args;
    const char* error;
  };
  const Refusal refusals[] = {
      {"verify-update new", "TOOL_FOLDER_OR_MUP is required"},
      {"verify-update nowhere bad", "nowhere: not a folder"},
      {"verify-update new nothing", "nothing: no such file or folder"},
      {"verify-update new new", "holds no Manifest_NNNN.txt and no update package"},
      {"verify-update new bad", "Manifest_0125.txt, line 3: a bad SHA-256"},
      {"verify-update new other", "Manifest_0125.txt is for version 126"},
      {"verify-update new two", "holds Manifest_012"},
      {"verify-update new renamed.mup", "its version is unknown"},
      {"verify-update new empty", "Manifest_0125.txt, line 1: not a manifest"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.args);
    const RunResult run = Packtool(refusal.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(refusal.error), std::string::npos) << run.err;
  }
  const RunResult help = Packtool("verify-update --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("2 bad usage"), std::string::npos) << help.out;
}

// gtest needs these names to be unique and made of letters and digits, so Case::name must keep to
// that.
INSTANTIATE_TEST_SUITE_P(TreePairs, PackagePairTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
