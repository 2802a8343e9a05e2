// What only the in-memory environment does: its names, and its root.
#include "platform/mem_env.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/mem_path.h"

namespace {

void Put(Env& env, const char* path, const std::string& bytes) {
  auto file = env.Create(path);
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(file->Write(bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
}

std::string Get(Env& env, const char* path) {
  auto file = env.OpenRead(path);
  if (file == nullptr) return "<missing>";
  std::string bytes(static_cast<size_t>(file->Size()), '\0');
  file->Read(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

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
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Data\\Server.Ini"});
  EXPECT_EQ(Get(env, "Data\\Server.Ini"), "w");
  EXPECT_TRUE(env.RenameReplace("data\\server.ini", "Data\\SERVER.INI"));
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Data\\SERVER.INI"});
}

TEST(MemEnvTest, TheSecondByteOfAGbkCharacterIsNeverASeparatorNorFolded) {
  MemEnv env;
  // "\x81\x5C" is one character (乗) whose second byte is '\'; "\x81\x41" has 'A' as its second.
  const char* names[] = {"\x81\x5C.txt", "\x81\x41.txt", "\x81\x61.txt"};
  for (const char* name : names) Put(env, name, name);
  for (const char* name : names) EXPECT_EQ(Get(env, name), name);
  EXPECT_EQ(env.FileNames().size(), 3u);
  EXPECT_FALSE(env.NameExists("\x81"));
  EXPECT_TRUE(env.NameExists("\x81\x5C.*"));
  ASSERT_TRUE(env.CreateFolder("\xB8\x5C"));
  Put(env, "\xB8\x5C\\\x81\x5C", "inner");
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
  const char* sameFile[] = {"C:\\Game\\Tool\\a.txt",
                            "D:\\Game\\Tool\\a.txt",
                            "\\game\\tool\\a.txt",
                            "..\\Tool\\a.txt",
                            "..\\..\\..\\..\\Game\\Tool\\a.txt",
                            ".\\\\a.txt"};
  for (const char* name : sameFile) EXPECT_EQ(Get(env, name), "a") << name;
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Game\\Tool\\a.txt"});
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
  EXPECT_EQ(env.OpenAlways("ro.txt"), nullptr);
  EXPECT_EQ(Get(env, "ro.txt"), "keep");
  EXPECT_TRUE(env.SetNormalAttributes("ro.txt"));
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
  env.SleepMs(-5);
  EXPECT_EQ(env.SleptMs(), 1250);
}

TEST(MemEnvTest, WritesStopAtTheSizeLimit) {
  MemEnv env;
  auto file = env.Create("big.bin");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Seek(0x7FFFFFFF, 0), 0x7FFFFFFF);
  EXPECT_EQ(file->Write("x", 1), 0);
  EXPECT_EQ(file->Size(), 0);
}

TEST(MemEnvTest, OpenFilesOutliveTheEnvironment) {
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
        if (file != nullptr) file->Write(name.data(), static_cast<int32_t>(name.size()));
        env.NameExists("out\\*");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(env.FileNames().size(), 200u);
  EXPECT_EQ(Get(env, "out\\3_49"), "out\\3_49");
}

TEST(MemPathTest, WildcardsMatchCaseFolded) {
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
