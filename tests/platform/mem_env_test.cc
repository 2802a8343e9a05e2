// What only the in-memory environment does: its names, its root, and its power cuts.
#include "platform/mem_env.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/mem_path.h"
#include "support/platform/env_file_text.h"

namespace {

// Closes the file without flushing it, which several power-loss cases rely on. A failed ASSERT
// returns from this helper only, so the calling test carries on.
void Put(Env& env, const char* path, const std::string& bytes) {
  auto file = env.Create(path);
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(file->Write(bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
}

// Look depends on the "<missing>" that comes back for a path that cannot be opened as a file.
std::string Get(Env& env, const char* path) { return EnvFileText(env, path); }

TEST(MemEnvTest, NamesCompareWithoutCaseAndKeepTheirOwn) {
  MemEnv env;
  ASSERT_TRUE(env.CreateFolder("Data"));
  Put(env, "Data\\Server.Ini", "v");
  EXPECT_EQ(Get(env, "DATA\\SERVER.INI"), "v");
  EXPECT_EQ(Get(env, "data/server.ini"), "v");
  EXPECT_TRUE(env.NameExists("data\\SERVER.*"));
  EXPECT_TRUE(env.NameExists("DATA\\s?rver.ini"));
  EXPECT_FALSE(env.CreateFolder("DATA"));
  Put(env, "data\\server.ini", "w");  // the same file: truncated, not a second one
  // One entry, still spelled as at its first creation: the second Create found it by its folded
  // name and left the stored spelling alone.
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Data\\Server.Ini"});
  EXPECT_EQ(Get(env, "Data\\Server.Ini"), "w");
  // Source and target are the same file here. The rename must change only the spelling, not remove
  // the file as the target it replaces.
  EXPECT_TRUE(env.RenameReplace("data\\server.ini", "Data\\SERVER.INI"));
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Data\\SERVER.INI"});
}

TEST(MemEnvTest, TheSecondByteOfAGbkCharacterIsNeverASeparatorNorFolded) {
  MemEnv env;
  // "\x81\x5C" is one character (乗) whose second byte is '\'; "\x81\x41" has 'A' as its second.
  const char* names[] = {"\x81\x5C.txt", "\x81\x41.txt", "\x81\x61.txt"};
  // Folding byte by byte would turn 0x61 into 0x41 and merge the last two names, leaving two files
  // instead of three. Splitting at every 0x5C would look for a folder "\x81" in the first name.
  for (const char* name : names) Put(env, name, name);
  for (const char* name : names) EXPECT_EQ(Get(env, name), name);
  EXPECT_EQ(env.FileNames().size(), 3u);
  EXPECT_FALSE(env.NameExists("\x81"));
  EXPECT_TRUE(env.NameExists("\x81\x5C.*"));
  ASSERT_TRUE(env.CreateFolder("\xB8\x5C"));
  Put(env, "\xB8\x5C\\\x81\x5C", "inner");
  // The leading '\' starts at the root and '/' separates as '\' does, while both 0x5C bytes stay
  // inside their characters.
  EXPECT_EQ(Get(env, "\\\xB8\x5C/\x81\x5C"), "inner");
  EXPECT_TRUE(env.NameExists("\xB8\x5C\\*"));
}

TEST(MemEnvTest, RootDrivesAndCurrentDirectory) {
  MemEnv env;
  std::string current;
  ASSERT_TRUE(env.GetCurrentDir(&current));
  EXPECT_EQ(current, "C:\\");
  ASSERT_TRUE(env.CreateFolder("C:\\Game"));
  ASSERT_TRUE(env.CreateFolder("\\Game\\Tool"));
  ASSERT_TRUE(env.SetCurrentDir("game\\tool"));
  ASSERT_TRUE(env.GetCurrentDir(&current));
  EXPECT_EQ(current, "C:\\Game\\Tool");  // as the folders were created
  Put(env, "a.txt", "a");
  // Each spelling resolves to one file: the drive letter makes no difference, ".." at the root
  // stays there (four of them from two levels down), and a doubled separator counts as one.
  const char* sameFile[] = {"C:\\Game\\Tool\\a.txt",
                            "D:\\Game\\Tool\\a.txt",
                            "\\game\\tool\\a.txt",
                            "..\\Tool\\a.txt",
                            "..\\..\\..\\..\\Game\\Tool\\a.txt",
                            ".\\\\a.txt"};
  for (const char* name : sameFile) EXPECT_EQ(Get(env, name), "a") << name;
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Game\\Tool\\a.txt"});
  // The root always exists as a folder, so it can be made neither as a folder nor as a file.
  EXPECT_FALSE(env.CreateFolder("C:\\"));
  EXPECT_EQ(env.Create("C:\\"), nullptr);
  EXPECT_TRUE(env.NameExists("\\"));
  EXPECT_TRUE(env.SetCurrentDir("\\"));
  EXPECT_EQ(env.OpenRead(nullptr), nullptr);
  EXPECT_FALSE(env.NameExists(nullptr));
}

TEST(MemEnvTest, ReadOnlyFilesRefuseWritingUntilMadeNormal) {
  MemEnv env;
  Put(env, "ro.txt", "keep");
  EXPECT_FALSE(env.SetReadOnly("missing.txt"));
  ASSERT_TRUE(env.SetReadOnly("ro.txt"));
  EXPECT_EQ(env.Create("ro.txt"), nullptr);
  // OpenAlways keeps the contents but opens for writing, so the attribute stops it just as it
  // stops Create.
  EXPECT_EQ(env.OpenAlways("ro.txt"), nullptr);
  EXPECT_EQ(Get(env, "ro.txt"), "keep");
  EXPECT_TRUE(env.SetNormalAttributes("ro.txt"));
  // The refused Create above left "keep" in place; this one succeeds and truncates, which is why
  // the file reads empty next.
  EXPECT_NE(env.Create("ro.txt"), nullptr);
  EXPECT_EQ(Get(env, "ro.txt"), "");
}

TEST(MemEnvTest, FixedPlatformAnswers) {
  MemEnv env;
  std::string path;
  ASSERT_TRUE(env.ExecutablePath(&path));
  EXPECT_EQ(path, "C:\\Mendwell\\Mendwell.exe");
  env.SetExecutablePath("C:\\Game\\Tool\\Tool.exe");
  ASSERT_TRUE(env.ExecutablePath(&path));
  EXPECT_EQ(path, "C:\\Game\\Tool\\Tool.exe");
  env.SleepMs(1000);
  env.SleepMs(250);
  // A negative time adds nothing: the total stays 1000 + 250 = 1250, not 1245.
  env.SleepMs(-5);
  EXPECT_EQ(env.SleptMs(), 1250);
}

TEST(MemEnvTest, WritesStopAtTheSizeLimit) {
  MemEnv env;
  auto file = env.Create("big.bin");
  ASSERT_NE(file, nullptr);
  // Seeking past the end is allowed and does not grow the file. From the largest int32_t position
  // even one more byte would not fit, so the write returns 0 and the size stays 0.
  ASSERT_EQ(file->Seek(0x7FFFFFFF, 0), 0x7FFFFFFF);
  EXPECT_EQ(file->Write("x", 1), 0);
  EXPECT_EQ(file->Size(), 0);
}

TEST(MemEnvTest, OpenFilesOutliveTheEnvironment) {
  // Declared outside the block so that the handle is still open once the environment is destroyed;
  // it has to keep the file's bytes alive by itself.
  std::unique_ptr<PlatformFile> file;
  {
    MemEnv env;
    Put(env, "a.txt", "abc");
    file = env.OpenRead("a.txt");
  }
  ASSERT_NE(file, nullptr);
  char buffer[3];
  EXPECT_EQ(file->Read(buffer, 3), 3);
}

TEST(MemEnvTest, ThreadsWriteTheirOwnFilesAndOneSharedFolder) {
  MemEnv env;
  ASSERT_TRUE(env.CreateFolder("out"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&env, t] {
      for (int i = 0; i < 50; ++i) {
        const std::string name = "out\\" + std::to_string(t) + "_" + std::to_string(i);
        auto file = env.Create(name.c_str());
        // No assertion in the thread: a Create that failed shows up after the joins as a count
        // below 4 * 50 = 200.
        if (file != nullptr) file->Write(name.data(), static_cast<int32_t>(name.size()));
        // Searches the folder while the other threads add names to it, so lookups and changes
        // overlap.
        env.NameExists("out\\*");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(env.FileNames().size(), 200u);
  EXPECT_EQ(Get(env, "out\\3_49"), "out\\3_49");
}

// Flush makes the bytes durable but not the new name: that lasts only once its folder is synced,
// as the "folder never synced" case shows.
void PutFlushed(Env& env, const char* path, const std::string& bytes) {
  auto file = env.Create(path);
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(file->Write(bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(file->Flush());
}

// OpenAlways does not truncate and writing starts at offset 0, so "NEW" replaces all of "old";
// shorter bytes would leave the old tail behind.
void Overwrite(Env& env, const char* path, const std::string& bytes, bool flush) {
  auto file = env.OpenAlways(path);
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(file->Write(bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  if (flush) {
    ASSERT_TRUE(file->Flush());
  }
}

// The whole file, "<folder>" or "<missing>".
std::string Look(MemEnv& env, const char* path) {
  const std::string bytes = Get(env, path);
  // A folder cannot be read as a file, so Get reports it missing too; NameExists tells the two
  // apart.
  return bytes == "<missing>" && env.NameExists(path) ? "<folder>" : bytes;
}

// What lies on the disk when the model starts (nothing of it flushed: it counts as durable).
void PutStartingState(MemEnv& env) {
  // "keep" stays empty so that it can be removed directly or take names from another folder, while
  // "old" holds a file and must be emptied before it can be removed.
  ASSERT_TRUE(env.CreateFolder("game"));
  ASSERT_TRUE(env.CreateFolder("keep"));
  ASSERT_TRUE(env.CreateFolder("old"));
  Put(env, "game\\a.txt", "old");
  Put(env, "old\\x.txt", "x");
}

// Bytes and names become durable separately. Flush saves a file's bytes; a rename, a hard link or
// a new folder syncs the folder that receives the name, along with every earlier change to that
// folder's names. Removing a file or folder syncs nothing by itself, so the cut brings it back.
TEST(MemEnvPowerLossTest, ACutKeepsWhatWasMadeDurableAndNothingElse) {
  const struct {
    const char* name;
    void (*steps)(MemEnv&);
    std::vector<std::pair<const char*, std::string>> after;
  } cases[] = {
      {"written, not flushed",
       [](MemEnv& env) { Overwrite(env, "game\\a.txt", "NEW", false); },
       {{"game\\a.txt", "old"}}},
      {"truncated, written, not flushed",
       [](MemEnv& env) { Put(env, "game\\a.txt", "NEW"); },
       {{"game\\a.txt", "old"}}},
      {"cut short, not flushed",
       [](MemEnv& env) { ASSERT_TRUE(env.OpenAlways("game\\a.txt")->SetSize(1)); },
       {{"game\\a.txt", "old"}}},
      {"cut short and flushed",
       [](MemEnv& env) {
         auto file = env.OpenAlways("game\\a.txt");
         ASSERT_TRUE(file->SetSize(1));
         ASSERT_TRUE(file->Flush());
       },
       {{"game\\a.txt", "o"}}},
      {"written and flushed in place",
       [](MemEnv& env) { Overwrite(env, "game\\a.txt", "NEW", true); },
       {{"game\\a.txt", "NEW"}}},
      {"created and flushed, folder never synced",
       [](MemEnv& env) { PutFlushed(env, "game\\b.tmp", "b"); },
       {{"game\\b.tmp", "<missing>"}, {"game\\a.txt", "old"}}},
      {"flushed, then renamed over",
       [](MemEnv& env) {
         PutFlushed(env, "game\\a.tmp", "new");
         // Syncs "game" when the bytes are already durable, so the cut leaves the complete new
         // file under the old name.
         ASSERT_TRUE(env.RenameReplace("game\\a.tmp", "game\\a.txt"));
       },
       {{"game\\a.txt", "new"}, {"game\\a.tmp", "<missing>"}}},
      {"renamed over before its bytes were flushed",
       [](MemEnv& env) {
         Put(env, "game\\a.tmp", "new");
         // The new name becomes durable but its bytes were never flushed, so after the cut the
         // file is empty: neither "old" nor "new".
         ASSERT_TRUE(env.RenameReplace("game\\a.tmp", "game\\a.txt"));
       },
       {{"game\\a.txt", ""}}},
      {"removed",
       [](MemEnv& env) { ASSERT_TRUE(env.RemoveFile("game\\a.txt")); },
       {{"game\\a.txt", "old"}}},
      {"removed, then its folder synced by a rename",
       [](MemEnv& env) {
         ASSERT_TRUE(env.RemoveFile("game\\a.txt"));
         PutFlushed(env, "game\\c.tmp", "c");
         // The sync covers the whole folder, so it also makes the earlier removal of a.txt last;
         // without it "old" would return, as in the case before.
         ASSERT_TRUE(env.RenameReplace("game\\c.tmp", "game\\c.txt"));
       },
       {{"game\\a.txt", "<missing>"}, {"game\\c.txt", "c"}}},
      {"created, then its folder synced by a folder made in it",
       [](MemEnv& env) {
         PutFlushed(env, "game\\b.txt", "b");
         ASSERT_TRUE(env.CreateFolder("game\\sub"));
       },
       {{"game\\b.txt", "b"}, {"game\\sub", "<folder>"}}},
      {"folder made, then a file renamed into it",
       [](MemEnv& env) {
         ASSERT_TRUE(env.CreateFolder("new"));
         PutFlushed(env, "new\\f.tmp", "f");
         ASSERT_TRUE(env.RenameReplace("new\\f.tmp", "new\\f.txt"));
       },
       {{"new", "<folder>"}, {"new\\f.txt", "f"}, {"new\\f.tmp", "<missing>"}}},
      {"renamed into another folder: the source's name stays",
       [](MemEnv& env) { ASSERT_TRUE(env.RenameReplace("game\\a.txt", "keep\\a.txt")); },
       {{"keep\\a.txt", "old"}, {"game\\a.txt", "old"}}},
      {"hard-linked into another folder",
       [](MemEnv& env) {
         PutFlushed(env, "game\\n.txt", "n");
         // Only "keep", which receives the link, is synced. The flushed bytes survive there, while
         // the name n.txt in "game" is lost.
         ASSERT_TRUE(env.HardLink("game\\n.txt", "keep\\n"));
       },
       {{"keep\\n", "n"}, {"game\\n.txt", "<missing>"}}},
      {"written through one name, flushed through a reader of the other",
       [](MemEnv& env) {
         ASSERT_TRUE(env.HardLink("game\\a.txt", "keep\\a"));
         Overwrite(env, "game\\a.txt", "NEW", false);
         auto reader = env.OpenRead("keep\\a");
         ASSERT_NE(reader, nullptr);
         // Flushing acts on the file, not on what this handle wrote: a reader opened through the
         // other name saves the bytes written through the first.
         ASSERT_TRUE(reader->Flush());
       },
       {{"game\\a.txt", "NEW"}, {"keep\\a", "NEW"}}},
      {"empty folder removed",
       [](MemEnv& env) { ASSERT_TRUE(env.RemoveFolder("keep")); },
       {{"keep", "<folder>"}}},
      {"folder emptied and removed, then its parent synced",
       [](MemEnv& env) {
         ASSERT_TRUE(env.RemoveFile("old\\x.txt"));
         ASSERT_TRUE(env.RemoveFolder("old"));
         // Making "other" syncs the root, which also makes the removal of "old" durable.
         ASSERT_TRUE(env.CreateFolder("other"));
       },
       {{"old", "<missing>"}, {"old\\x.txt", "<missing>"}, {"other", "<folder>"}}},
      {"folder emptied, removed and made again: another folder",
       [](MemEnv& env) {
         ASSERT_TRUE(env.RemoveFile("old\\x.txt"));
         ASSERT_TRUE(env.RemoveFolder("old"));
         // The root's entry "old" now names a new, empty folder, so x.txt does not come back with
         // it, although its removal was never synced in the former folder.
         ASSERT_TRUE(env.CreateFolder("old"));
       },
       {{"old", "<folder>"}, {"old\\x.txt", "<missing>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemEnv env;
    PutStartingState(env);
    // Has to follow the starting state: what exists at this point counts as durable, whereas
    // unflushed files made later would be lost at the cut.
    env.EnablePowerLossModel();
    c.steps(env);
    env.CutPower();
    for (const auto& [path, bytes] : c.after) EXPECT_EQ(Look(env, path), bytes) << path;
  }
}

TEST(MemEnvPowerLossTest, FilesOpenBeforeTheCutReachNothingThatLasts) {
  MemEnv env;
  PutStartingState(env);
  ASSERT_TRUE(env.SetCurrentDir("keep"));
  env.EnablePowerLossModel();
  auto writer = env.OpenAlways("..\\game\\a.txt");
  auto reader = env.OpenRead("..\\game\\a.txt");
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  env.CutPower();
  std::string current;
  ASSERT_TRUE(env.GetCurrentDir(&current));
  EXPECT_EQ(current, "C:\\keep");
  // Handles from before the cut still report success, but they are detached from the file that the
  // path names now.
  EXPECT_EQ(writer->Write("lost", 4), 4);
  EXPECT_TRUE(writer->Flush());
  char buffer[8];
  EXPECT_LE(reader->Read(buffer, sizeof buffer), 8);  // usable, whatever it reads
  EXPECT_EQ(Get(env, "\\game\\a.txt"), "old");
  // A second cut would bring up "lost" if the old handle's Flush had reached the durable state.
  env.CutPower();
  EXPECT_EQ(Get(env, "\\game\\a.txt"), "old");

  // Made again after the cut: writes through new handles last as before.
  Overwrite(env, "\\game\\a.txt", "kept", true);
  env.CutPower();
  EXPECT_EQ(Get(env, "\\game\\a.txt"), "kept");
}

TEST(MemEnvPowerLossTest, WithoutTheModelACutChangesNothing) {
  MemEnv env;
  PutStartingState(env);
  Put(env, "game\\b.tmp", "b");
  // EnablePowerLossModel was not called, so even a file that was never flushed, in a folder never
  // synced, stays.
  env.CutPower();
  EXPECT_EQ(Get(env, "game\\b.tmp"), "b");
}

TEST(MemPathTest, WildcardsMatchCaseFolded) {
  // '*' may match nothing, while '?' needs exactly one character and "*.*" needs a real dot. "*ab"
  // against "aab" needs a retry: with '*' empty, 'b' meets the second 'a', so '*' has to take the
  // first 'a'.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "", true},         {"*", "abc", true},      {"?", "", false},
      {"a*c", "abbbc", true},  {"a*c", "abcd", false},  {"*.dat", "Patch.DAT", true},
      {"*.*", "noext", false}, {"?a?", "BAT", true},    {"a**b", "ab", true},
      {"*ab", "aab", true},    {"x?y*z", "XaYz", true}, {"x?y*z", "xy z", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MemPath::Matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
