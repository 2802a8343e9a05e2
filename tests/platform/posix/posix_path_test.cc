// GBK names on a UTF-8 file system, and names matched without regard to ASCII letter case.
#include <gtest/gtest.h>

#include <string>

#include "platform/env.h"
#include "platform/posix/posix_path.h"
#include "support/platform/scratch_dir.h"

namespace {

class PosixPathTest : public ::testing::Test {
 protected:
  ScratchDir temp_;
};

TEST_F(PosixPathTest, ReadsNamesAsGbk) {
  struct Case {
    const char* gbk;
    const char* native;
  };
  const Case cases[] = {
      {"a\\b.txt", "a/b.txt"},
      {".\\Patch.dat", "./Patch.dat"},
      {"a/b\\c", "a/b/c"},
      {"C:\\Game", "C:/Game"},
      {"\\abs", "/abs"},
      // U+4E57 and U+4FD3: the second byte of each is the '\' byte, which separates nothing.
      {"\x81\x5C\\\x82\x5C.txt", "\xE4\xB9\x97/\xE4\xBF\x93.txt"},
      {"data\\\x81\x5C\x81\x5C\\x", "data/\xE4\xB9\x97\xE4\xB9\x97/x"},
      {"\xB8\xFC\xD0\xC2.ini", "\xE6\x9B\xB4\xE6\x96\xB0.ini"},  // 更新.ini
      {"\x80.txt", "\xE2\x82\xAC.txt"},                          // the euro sign of the code page
      // Bytes that start no GBK character are kept as they are.
      {"\xFF\\a", "\xFF/a"},
      {"ab\x81", "ab\x81"},
      {"\x81/x", "\x81/x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToNativePath(c.gbk), c.native) << c.gbk;
  }
}

TEST_F(PosixPathTest, AGbkNameRoundTripsThroughTheSystem) {
  Env* env = Env::Default();
  const char* folder = "\xB8\xFC\xD0\xC2\x81\x5C";  // 更新乗
  ASSERT_TRUE(env->CreateFolder(folder));
  EXPECT_TRUE(temp_.Exists("\xE6\x9B\xB4\xE6\x96\xB0\xE4\xB9\x97"));
  ASSERT_TRUE(env->SetCurrentDir(folder));
  std::string current;
  ASSERT_TRUE(env->GetCurrentDir(&current));
  EXPECT_EQ(current, temp_.path() + "/" + folder);
  ASSERT_TRUE(env->SetCurrentDir(".."));
  EXPECT_TRUE(env->SetCurrentDir(current.c_str()));
  {
    auto file = env->Create("\x82\x5C.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("x", 1), 1);
  }
  EXPECT_EQ(temp_.Read("\xE6\x9B\xB4\xE6\x96\xB0\xE4\xB9\x97/\xE4\xBF\x93.txt"), "x");
  ASSERT_TRUE(env->SetCurrentDir(temp_.path().c_str()));
}

TEST_F(PosixPathTest, TakesTheLetterCaseThatExists) {
  temp_.Write("Data/Map/M1.txt", "m1");
  temp_.Write("both/a.txt", "lower");
  temp_.Write("both/A.txt", "upper");
  temp_.Write("two/B.txt", "B");
  temp_.Write("two/b.Txt", "b");
  temp_.Write("\xE5\x9C\xB0\xE5\x9B\xBE/Run.dad", "run");  // 地图
  struct Case {
    const char* gbk;
    const char* native;
  };
  const Case cases[] = {
      {"data\\map\\m1.TXT", "Data/Map/M1.txt"},
      {"Data\\Map\\M1.txt", "Data/Map/M1.txt"},
      {"DATA\\MAP\\new.txt", "Data/Map/new.txt"},  // a new file in an existing folder
      {"data\\none\\X.txt", "Data/none/X.txt"},    // below a missing folder: as given
      {"both\\a.txt", "both/a.txt"},               // the exact name wins
      {"both\\A.txt", "both/A.txt"},
      {"two\\b.txt", "two/B.txt"},  // no exact one: the first in byte order
      {".\\data\\.\\MAP\\m1.txt", "./Data/./Map/M1.txt"},
      {"\xB5\xD8\xCD\xBC\\RUN.DAD", "\xE5\x9C\xB0\xE5\x9B\xBE/Run.dad"},
      {"data\\*.TXT", "Data/*.TXT"},  // wildcards are matched by the caller
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToNativePath(c.gbk), c.native) << c.gbk;
  }
  std::string absolute = temp_.path() + "/DATA/map/m1.txt";
  EXPECT_EQ(ToNativePath(absolute.c_str()), temp_.path() + "/Data/Map/M1.txt");
}

// Below a marked part only the GBK tail is matched without regard to letter case; the marked
// part is the folder's own name, byte for byte.
TEST_F(PosixPathTest, AMarkedPartIsTakenAsItIs) {
  const std::string jorg = temp_.path() + "/J\xC3\xB6rg";  // Jörg
  temp_.Write("J\xC3\xB6rg/Data/M1.txt", "m1");
  temp_.Write("J\xC3\xB6rg/back\\slash/x.txt", "x");
  const std::string marked = "\xFF" + jorg + "\xFF";
  struct Case {
    std::string path;
    std::string native;
  };
  const Case cases[] = {
      {marked, jorg},
      {marked + "\\DATA\\m1.TXT", jorg + "/Data/M1.txt"},
      {marked + "\\\xB8\xFC\xD0\xC2", jorg + "/\xE6\x9B\xB4\xE6\x96\xB0"},  // 更新
      {"\xFF" + temp_.path() + "/j\xC3\xB6rg\xFF\\data", temp_.path() + "/j\xC3\xB6rg/data"},
      {"\xFF" + jorg +
           "/back\xFE"
           "1slash\xFF\\X.TXT",
       jorg + "/back\\slash/x.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToNativePath(c.path.c_str()), c.native) << c.path;
  }
  EXPECT_EQ(FromNativePath(jorg + "/Data"), marked + "\\Data");
  EXPECT_EQ(FromNativePath(jorg + "/back\\slash"), "\xFF" + jorg +
                                                       "/back\xFE"
                                                       "1slash\xFF");
}

TEST_F(PosixPathTest, FileOperationsUseTheExistingFile) {
  Env* env = Env::Default();
  temp_.Write("game/Server.Ini", "old");
  temp_.Write("game/Patch.dat", "pack");
  {
    auto file = env->Create("GAME\\server.ini");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("new", 3), 3);
  }
  EXPECT_EQ(temp_.Read("game/Server.Ini"), "new");
  EXPECT_FALSE(temp_.Exists("game/server.ini"));
  EXPECT_NE(env->OpenRead("game\\PATCH.DAT"), nullptr);
  EXPECT_TRUE(env->NameExists("game\\*.DAT"));

  temp_.Write("game/Patch.tmp", "merged");
  ASSERT_TRUE(env->RenameReplace("game\\patch.TMP", "game\\patch.dat"));
  EXPECT_EQ(temp_.Read("game/Patch.dat"), "merged");
  EXPECT_FALSE(temp_.Exists("game/patch.dat"));
  EXPECT_TRUE(env->RemoveFile("Game\\Server.ini"));
  EXPECT_FALSE(temp_.Exists("game/Server.Ini"));
}

}  // namespace
