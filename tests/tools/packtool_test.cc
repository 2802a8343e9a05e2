// Runs the built packtool program the way a publisher would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/codec_factory.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"
#include "support/platform/child_process.h"

namespace {

struct RunResult {
  int code;
  std::string out;
  std::string err;
};

// The arguments of a command line written as for a POSIX shell: blanks separate them, single
// quotes keep a text as it is (also an empty one), a backslash outside them keeps the next byte.
std::vector<std::string> SplitArguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::string current;
  // Tells an empty argument from none. A pair of quotes sets it while `current` stays empty, so ''
  // still counts as an argument, whereas several blanks in a row add nothing.
  bool inArgument = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '\'') {
      size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) end = line.size();
      current += line.substr(i + 1, end - i - 1);
      // Lands on the closing quote, which the loop's ++i then steps over. Text that touches the
      // quotes joins the same argument: a'b c'd gives the one argument ab cd.
      i = end;
      inArgument = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      current += line[++i];
      inArgument = true;
    } else {
      // A backslash that ends the line has no byte to keep and arrives here as an ordinary
      // character.
      current += c;
      inArgument = true;
    }
  }
  // The last argument has no blank after it to push it. An empty line leaves the vector empty, so
  // the program starts without arguments.
  if (inArgument) arguments.push_back(current);
  return arguments;
}

// Line ends as a POSIX program writes them: Windows' C library writes CR LF to a text stream.
std::string WithLineFeeds(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped, so CR CR LF becomes CR LF and a CR at the very
    // end stays.
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') out += text[i];
  }
  return out;
}

// gtest builds a new fixture for each test, so each starts with its own TempDir. Relative names in
// the command lines, in the PackWriter calls and in dir_ have to mean the same folder for the
// checks to meet the files.
class PacktoolTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& args) {
    const int code = RunProgram(MW_PACKTOOL_PATH, SplitArguments(args), "run.out", "run.err");
    return {code, WithLineFeeds(dir_.Read("run.out")), WithLineFeeds(dir_.Read("run.err"))};
  }

  TempDir dir_;
};

TEST_F(PacktoolTest, CreateListExtractVerifyRoundTrip) {
  const std::string big = PlainBytes(7, 70000, true) + PlainBytes(8, 65536);
  dir_.Write("src/Data/A.txt", "alpha");
  dir_.Write("src/Data/Sub/B.bin", big);
  dir_.Write("src/root.txt", "root file");
  dir_.Write("src/empty.txt", "");
  dir_.Write("names.txt", "Data\\A.txt\r\nData\\Sub\\B.bin\nroot.txt\nempty.txt\n");
  for (const char* codec : {"store", "zlib", "lzo", "lha"}) {
    // Whatever is not one of the first three names becomes LHA, so a codec added to the list needs
    // its own branch here.
    const CodecType type = std::string(codec) == "store"  ? kCodecStore
                           : std::string(codec) == "zlib" ? kCodecZlib
                           : std::string(codec) == "lzo"  ? kCodecLzo
                                                          : kCodecLha;
    if (!CodecHandle(type)) continue;  // not built yet
    SCOPED_TRACE(codec);
    // p.dat and `out` stay from one codec to the next, so after the first round create has to
    // write over an existing pack.
    RunResult created = Run(std::string("create p.dat --codec ") + codec + " src");
    ASSERT_EQ(created.code, 0) << created.err;

    RunResult listed = Run("list p.dat --names names.txt");
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_NE(listed.out.find("Data\\Sub\\B.bin"), std::string::npos) << listed.out;
    char key[16];
    // The file was written as Data/A.txt and the key is made from data/a.txt, so the check holds
    // only if keys ignore letter case. The blank after the digits in the search text marks the end
    // of the key.
    std::snprintf(key, sizeof key, "%08X", PackKeyForName("data/a.txt"));
    EXPECT_NE(listed.out.find(std::string(key) + " "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("4 entries, codec " + std::string(codec)), std::string::npos);
    EXPECT_NE(listed.out.find("magic DATAPACK"), std::string::npos);

    // Each separator loses backslashes twice: four in the source are two in the string, and
    // SplitArguments leaves one. The second name is asked for in lower case with a slash.
    RunResult extracted = Run("extract p.dat Data\\\\Sub\\\\B.bin data/a.txt empty.txt -o out");
    ASSERT_EQ(extracted.code, 0) << extracted.err;
    EXPECT_EQ(dir_.Read("out/Data/Sub/B.bin"), big);
    // The folder "Data" exists by then: names are matched without regard to letter case.
    EXPECT_EQ(dir_.Read("out/Data/a.txt"), "alpha");
    EXPECT_TRUE(dir_.Exists("out/empty.txt"));
    EXPECT_EQ(Run("verify p.dat").code, 0);
  }
}

// File names and arguments are UTF-8 on this system; entry names and keys are those of the GBK
// names the game uses: 更新\乗.txt, whose second GBK byte is '\'.
TEST_F(PacktoolTest, NonAsciiNamesBecomeTheGamesGbkNames) {
  const std::string utf8Name = "\xE6\x9B\xB4\xE6\x96\xB0/\xE4\xB9\x97.txt";
  // Cut at every backslash byte, this name would fall into three parts instead of two, so the tool
  // has to go by characters and not by bytes.
  const std::string gbkName = "\xB8\xFC\xD0\xC2\\\x81\x5C.txt";
  dir_.Write("\xE8\xB5\x84\xE6\xBA\x90/" + utf8Name, "gbk entry");  // 资源/更新/乗.txt
  RunResult created = Run("create p.dat --codec zlib \xE8\xB5\x84\xE6\xBA\x90");
  ASSERT_EQ(created.code, 0) << created.err;
  char key[16];
  std::snprintf(key, sizeof key, "%08X", PackKeyForName(gbkName.c_str()));
  RunResult listed = Run("list p.dat");
  EXPECT_NE(listed.out.find(key), std::string::npos) << listed.out;
  RunResult hashed = Run("hash '\xE6\x9B\xB4\xE6\x96\xB0\\\xE4\xB9\x97.txt'");
  EXPECT_EQ(hashed.out.substr(0, 8), key) << hashed.out;

  RunResult extracted = Run(
      "extract p.dat '\xE6\x9B\xB4\xE6\x96\xB0\\\xE4\xB9\x97.txt' -o '\xE8\xBE\x93\xE5\x87\xBA'");
  ASSERT_EQ(extracted.code, 0) << extracted.err;
  EXPECT_EQ(dir_.Read("\xE8\xBE\x93\xE5\x87\xBA/" + utf8Name), "gbk entry");  // 输出/更新/乗.txt
}

// Folders whose names GBK cannot write, given relative and as full paths: packs are made, read
// and extracted there as anywhere else, and the entries keep the game's GBK names.
TEST_F(PacktoolTest, FoldersGbkCannotNameWorkAsAnyOther) {
  // The second text is split after \x9F because a hex escape takes in every hex digit that
  // follows, and the e of the German word is one.
  const std::string folders[] = {
      "Spiele-j\xC3\xB6rg",  // jörg
      "Stra\xC3\x9F"
      "e/\xEA\xB2\x8C\xEC\x9E\x84",                 // Straße/Hangul
      "\xF0\x9F\x8E\xAE \xE6\x9B\xB4\xE6\x96\xB0",  // an emoji and 更新
  };
  const std::string utf8Name = "\xE6\x9B\xB4\xE6\x96\xB0/\xE4\xB9\x97.txt";  // 更新/乗.txt
  char key[16];
  std::snprintf(key, sizeof key, "%08X", PackKeyForName("\xB8\xFC\xD0\xC2\\\x81\x5C.txt"));
  for (const std::string& relative : folders) {
    for (const std::string& folder : {relative, dir_.path() + "/" + relative}) {
      SCOPED_TRACE(folder);
      const std::string out = dir_.path() + "/" + relative + "/out";
      // The relative and the full form of a folder lead to the same place. Without this the second
      // pass would find the files the first one extracted, and its checks could not tell. The
      // u8string makes the path read as UTF-8 on Windows too, where plain char text is taken in
      // the system's code page.
      std::filesystem::remove_all(std::u8string(out.begin(), out.end()));
      dir_.Write(relative + "/src/Data/A.txt", "alpha");
      dir_.Write(relative + "/src/" + utf8Name, "gbk entry");
      dir_.Write(relative + "/names.txt", "Data\\A.txt\r\n");
      const std::string pack = "'" + folder + "/p-\xC3\xB6.dat'";
      RunResult created = Run("create " + pack + " --codec zlib '" + folder + "/src'");
      ASSERT_EQ(created.code, 0) << created.err;
      RunResult listed = Run("list " + pack + " --names '" + folder + "/names.txt'");
      ASSERT_EQ(listed.code, 0) << listed.err;
      EXPECT_NE(listed.out.find(key), std::string::npos) << listed.out;
      EXPECT_NE(listed.out.find("Data\\A.txt"), std::string::npos) << listed.out;
      EXPECT_EQ(Run("verify " + pack).code, 0);
      RunResult extracted =
          Run("extract " + pack + " Data/A.txt '" + utf8Name + "' -o '" + folder + "/out'");
      ASSERT_EQ(extracted.code, 0) << extracted.err;
      EXPECT_EQ(dir_.Read(relative + "/out/Data/A.txt"), "alpha");
      EXPECT_EQ(dir_.Read(relative + "/out/" + utf8Name), "gbk entry");
      // Names are looked up below --root, so Data\A.txt is read from src/Data/A.txt; the other
      // file in src is not listed.
      RunResult named = Run("create '" + folder + "/q.dat' --codec store --names '" + folder +
                            "/names.txt' --root '" + folder + "/src'");
      ASSERT_EQ(named.code, 0) << named.err;
      EXPECT_TRUE(dir_.Exists(relative + "/q.dat"));
    }
  }
}

TEST_F(PacktoolTest, CreatesFromANamesFileWithTheChosenMagic) {
  dir_.Write("files/a.txt", "A");
  dir_.Write("files/b/c.txt", "C");
  dir_.Write("list.txt", "a.txt\nb\\c.txt\n");
  RunResult created =
      Run("create u.mup --codec store --magic UpdatePK --names list.txt --root files");
  ASSERT_EQ(created.code, 0) << created.err;
  EXPECT_EQ(dir_.Read("u.mup").substr(0, 8), "UpdatePK");
  RunResult extracted = Run("extract u.mup --names list.txt -o x");
  ASSERT_EQ(extracted.code, 0) << extracted.err;
  EXPECT_EQ(dir_.Read("x/b/c.txt"), "C");
}

TEST_F(PacktoolTest, UsageErrorsExitWithTwo) {
  // A real source folder, so that the create lines below fail for their options and not because
  // nothing is there to pack.
  dir_.Write("src/a.txt", "A");
  for (const char* args :
       {"", "bogus", "list", "create p.dat src", "create p.dat --codec bogus src",
        "create p.dat --codec store", "create p.dat --codec store --magic NOPE src",
        "create p.dat --codec store src --names n.txt --root r", "extract p.dat", "hash",
        "merge a.dat", "list p.dat --unknown"}) {
    SCOPED_TRACE(args);
    RunResult result = Run(args);
    EXPECT_EQ(result.code, 2);
    EXPECT_FALSE(result.err.empty());
  }
  for (const char* args : {"--help", "list --help", "extract --help", "create --help",
                           "verify --help", "merge --help", "compact --help", "hash --help"}) {
    SCOPED_TRACE(args);
    RunResult result = Run(args);
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find("Usage"), std::string::npos);
  }
  // The commands that walk folder trees say what they do with links.
  for (const char* args : {"create --help", "package --help"}) {
    SCOPED_TRACE(args);
    EXPECT_NE(Run(args).out.find("are skipped with a warning"), std::string::npos);
  }
}

TEST_F(PacktoolTest, DamagedPacksFailNamingTheFileAndTheEntry) {
  dir_.Write("junk.dat", "this is not a pack");
  for (const char* command : {"list junk.dat", "verify junk.dat", "extract junk.dat a.txt"}) {
    RunResult result = Run(command);
    EXPECT_EQ(result.code, 1) << command;
    EXPECT_NE(result.err.find("junk.dat: not a pack"), std::string::npos) << result.err;
  }
  EXPECT_NE(Run("verify missing.dat").err.find("missing.dat: cannot open"), std::string::npos);

  PackWriter writer(kCodecStore);
  // A sound entry beside the bad one shows that verify goes on after an error: it reports 2
  // entries checked and 1 bad.
  writer.AddBytes("good.txt", "fine");
  // A last block whose table value reaches past the end of the file.
  writer.AddStored(PackKeyForName("bad.txt"), 10, std::string("\x30\x75", 2) + "0123456789");
  std::string error;
  ASSERT_EQ(writer.Write("damaged.dat", &error), 1) << error;
  RunResult verified = Run("verify damaged.dat");
  EXPECT_EQ(verified.code, 1);
  char key[16];
  // verify is given no names file, so the message can name the entry by its key alone.
  std::snprintf(key, sizeof key, "%08X", PackKeyForName("bad.txt"));
  EXPECT_NE(verified.err.find(key), std::string::npos) << verified.err;
  EXPECT_NE(verified.err.find("passes the end of the pack"), std::string::npos) << verified.err;
  EXPECT_NE(verified.out.find("2 entries checked, 1 bad"), std::string::npos) << verified.out;
  EXPECT_EQ(Run("extract damaged.dat bad.txt -o out").code, 1);
  // One name that is not in the pack makes the whole run fail, yet good.txt is still written, as
  // the next line checks.
  EXPECT_EQ(Run("extract damaged.dat good.txt missing.txt -o out").code, 1);
  EXPECT_EQ(dir_.Read("out/good.txt"), "fine");
}

TEST_F(PacktoolTest, ExtractRefusesNamesThatLeaveTheOutputFolder) {
  PackWriter writer(kCodecStore);
  // The entries really exist under these names, so a lookup would succeed and the refusal has to
  // come from the form of the name.
  for (const char* name : {"../up.txt", "/abs.txt", "\\root.txt", "C:drive.txt", "a/../../b.txt"}) {
    writer.AddBytes(name, "escaped");
  }
  std::string error;
  ASSERT_EQ(writer.Write("evil.dat", &error), 1) << error;
  RunResult result =
      Run("extract evil.dat ../up.txt /abs.txt \\\\root.txt C:drive.txt "
          "a/../../b.txt -o out/deeper");
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("../up.txt: refused"), std::string::npos) << result.err;
  // Seen from out/deeper, ../up.txt and a/../../b.txt both lead into `out`. That the folder is
  // missing covers both and shows that nothing was created before the refusal.
  EXPECT_FALSE(dir_.Exists("out"));
  EXPECT_FALSE(dir_.Exists("up.txt"));
  EXPECT_FALSE(dir_.Exists("b.txt"));
}

TEST_F(PacktoolTest, HashPrintsTheLookupKeys) {
  RunResult result = Run("hash abc 'Data\\Map.TXT' ''");
  ASSERT_EQ(result.code, 0) << result.err;
  char expected[128];
  // One line for each argument, in their order: key, two blanks, and the name exactly as it was
  // given, although the key of the second is the same as that of data/map.txt.
  std::snprintf(expected, sizeof expected, "8511AB55  abc\n%08X  Data\\Map.TXT\n7AE8D31F  \n",
                PackKeyForName("data/map.txt"));
  EXPECT_EQ(result.out, expected);
}

TEST_F(PacktoolTest, MergeBringsTheTargetUpToDate) {
  // a.txt is in both packs, b.txt only in the target and c.txt only in the update, which gives one
  // replaced, one kept and one added entry.
  dir_.Write("base/a.txt", "old a");
  dir_.Write("base/b.txt", "b stays");
  dir_.Write("upd/a.txt", "new a");
  dir_.Write("upd/c.txt", "added c");
  ASSERT_EQ(Run("create Patch.dat --codec store base").code, 0);
  ASSERT_EQ(Run("create u.dat --codec store --magic UpdatePK upd").code, 0);
  RunResult merged = Run("merge Patch.dat u.dat");
  ASSERT_EQ(merged.code, 0) << merged.err;
  ASSERT_EQ(Run("extract Patch.dat a.txt b.txt c.txt -o out").code, 0);
  EXPECT_EQ(dir_.Read("out/a.txt"), "new a");
  EXPECT_EQ(dir_.Read("out/b.txt"), "b stays");
  EXPECT_EQ(dir_.Read("out/c.txt"), "added c");
  EXPECT_EQ(Run("merge Patch.dat missing.dat").code, 1);
  dir_.Write("junk.dat", "junk");
  EXPECT_EQ(Run("merge junk.dat u.dat").code, 1);
}

// The merged pack reads the copied blocks with the target's codec: an update is judged by what
// its blocks decode with, not by the codec type its header names.
TEST_F(PacktoolTest, MergeTakesWhatTheTargetsCodecDecodes) {
  dir_.Write("base/a.txt", "old a");
  dir_.Write("upd/a.txt", std::string(70000, 'a'));
  ASSERT_EQ(Run("create Patch.dat --codec store base").code, 0);
  ASSERT_EQ(Run("create store.dat --codec store --magic UpdatePK upd").code, 0);
  ASSERT_EQ(Run("create lzo.dat --codec lzo --magic UpdatePK upd").code, 0);
  // Store blocks under a header that names LZO, LZO blocks under one that names store.
  std::string relabelled = dir_.Read("store.dat");
  // Byte 12 of the header holds the codec type, here 2 for LZO and 0 for store further down. The
  // blocks themselves stay as they were.
  relabelled[12] = 2;
  dir_.Write("store-as-lzo.dat", relabelled);
  relabelled = dir_.Read("lzo.dat");
  relabelled[12] = 0;
  dir_.Write("lzo-as-store.dat", relabelled);
  const std::string target = dir_.Read("Patch.dat");
  for (const char* update : {"lzo.dat", "lzo-as-store.dat"}) {
    SCOPED_TRACE(update);
    RunResult refused = Run(std::string("merge Patch.dat ") + update);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("do not decode with the target's codec"), std::string::npos)
        << refused.err;
    // A refused merge must leave the target byte for byte as it was; the next round and the merge
    // after the loop start from it.
    EXPECT_EQ(dir_.Read("Patch.dat"), target);
  }
  RunResult merged = Run("merge Patch.dat store-as-lzo.dat");
  ASSERT_EQ(merged.code, 0) << merged.err;
  ASSERT_EQ(Run("extract Patch.dat a.txt -o out").code, 0);
  EXPECT_EQ(dir_.Read("out/a.txt"), std::string(70000, 'a'));
  EXPECT_EQ(Run("verify Patch.dat").code, 0);
}

// Merges in place leave the replaced stored forms behind, which list counts; compact takes
// them out and gives, byte for byte, what the full merges of the same updates give.
TEST_F(PacktoolTest, CompactGivesTheFullMergesOfPacksMergedInPlace) {
  dir_.Write("base/a.txt", std::string(3000, 'a'));
  dir_.Write("base/b.txt", "b stays");
  dir_.Write("base/empty.txt", "");
  ASSERT_EQ(Run("create Patch.dat --codec zlib base").code, 0);
  // Two copies of one pack go separate ways: this one takes full merges, Patch.dat beside it the
  // merges in place.
  dir_.Write("full/Patch.dat", dir_.Read("Patch.dat"));
  RunResult listed = Run("list Patch.dat");
  EXPECT_NE(listed.out.find(", 0 unused\n"), std::string::npos) << listed.out;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string folder = "upd" + std::to_string(round);
    // Round 1 writes 1000 times b, round 2 writes 2000 times c and round 3 writes 3000 times d, so
    // each round replaces a.txt and the last one leaves the 3000 d checked after compacting.
    dir_.Write(folder + "/a.txt", std::string(1000 * round, static_cast<char>('a' + round)));
    dir_.Write(folder + "/new" + std::to_string(round) + ".txt", "added");
    ASSERT_EQ(Run("create u.dat --codec zlib --magic UpdatePK " + folder).code, 0);
    ASSERT_EQ(Run("merge full/Patch.dat u.dat").code, 0);
    InPlacePlan plan;
    ASSERT_TRUE(MergeInPlaceInto(Env::Default(), "Patch.dat", dir_.Read("u.dat"), 0, &plan));
    listed = Run("list Patch.dat");
    ASSERT_EQ(listed.code, 0) << listed.err;
    // The comma and blank before the number keep 50 from matching a listing that says 150.
    EXPECT_NE(listed.out.find(", " + std::to_string(plan.unusedBytes) + " unused\n"),
              std::string::npos)
        << listed.out;
    // a.txt is replaced in each round, so its old stored form is left behind even the first time.
    EXPECT_GT(plan.unusedBytes, 0);
    EXPECT_EQ(Run("verify Patch.dat").code, 0);
  }
  RunResult compacted = Run("compact Patch.dat");
  ASSERT_EQ(compacted.code, 0) << compacted.err;
  // Compared inside EXPECT_TRUE, so that a failure does not print two binary packs as EXPECT_EQ
  // would.
  EXPECT_TRUE(dir_.Read("Patch.dat") == dir_.Read("full/Patch.dat"));
  listed = Run("list Patch.dat");
  EXPECT_NE(listed.out.find(", 0 unused\n"), std::string::npos) << listed.out;
  ASSERT_EQ(Run("extract Patch.dat a.txt b.txt new1.txt -o out").code, 0);
  EXPECT_EQ(dir_.Read("out/a.txt"), std::string(3000, 'd'));
  EXPECT_EQ(dir_.Read("out/b.txt"), "b stays");

  // Compacting a compact pack changes nothing; a pack with a stored form past its end is refused.
  const std::string compact = dir_.Read("Patch.dat");
  ASSERT_EQ(Run("compact Patch.dat").code, 0);
  EXPECT_TRUE(dir_.Read("Patch.dat") == compact);
  // One byte less is enough to put the end of the last stored form outside the file.
  dir_.Write("cut.dat", compact.substr(0, compact.size() - 1));
  RunResult refused = Run("compact cut.dat");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("an entry lies outside the file"), std::string::npos) << refused.err;
  EXPECT_EQ(dir_.Read("cut.dat"), compact.substr(0, compact.size() - 1));
  EXPECT_EQ(Run("compact missing.dat").code, 1);
}

}  // namespace
