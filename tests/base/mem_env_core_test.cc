// The base library's file work lands in the in-memory environment once it is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/paths.h"
#include "platform/mem_env.h"

namespace {

TEST(MemEnvTest, TheCoreWritesIntoItWhenInstalled) {
  MemEnv env;
  ASSERT_TRUE(env.CreateFolder("Game"));
  ASSERT_TRUE(env.SetCurrentDir("Game"));
  {
    ScopedEnv installed(&env);
    // A null root takes the current directory, here the environment's own Game folder, so the
    // names below land in C:\Game.
    ChangeRootPath(nullptr);
    ChangeWorkFolder("\\");
    IniFile ini;
    ini.SetInt("Environment", "Update Version", 125);
    ASSERT_TRUE(ini.Save("Server.Ini"));
    MakeFolders("Data\\Sub\\");
    // Lookups ignore case, while FileNames below returns the spelling used at creation.
    EXPECT_EQ(PathExists("data\\sub"), 1);
    EXPECT_EQ(PathExists("*.ini"), 1);
    IniFile loaded;
    ASSERT_TRUE(loaded.Load("server.ini"));
    int32_t version = 0;
    loaded.GetInt("Environment", "Update Version", 0, &version);
    EXPECT_EQ(version, 125);
  }
  EXPECT_EQ(CurrentEnv(), Env::Default());
  EXPECT_EQ(env.FileNames(), std::vector<std::string>{"C:\\Game\\Server.Ini"});
  EXPECT_TRUE(env.NameExists("C:\\Game\\Data\\Sub"));
  // The root path is not part of the environment, so ScopedEnv does not restore it.
  ChangeRootPath(".");
}

}  // namespace
