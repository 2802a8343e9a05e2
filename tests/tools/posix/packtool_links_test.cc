// `packtool create` on a folder whose tree holds links and special files: it packs the real files
// only, reads nothing the links lead to, and names each entry it passes by.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/base/temp_dir.h"
#include "support/platform/test_program.h"

namespace {

namespace fs = std::filesystem;

// An entry below "tree" that is neither a file nor a folder of its own.
struct Odd {
  const char* name;
  const char* linkTarget;  // relative to the link's folder; nullptr for a FIFO
};

const Odd kOdds[] = {
    {"linked.txt", "../outside/secret.txt"},
    {"linked-folder", "../outside"},
    {"sub/loop", ".."},  // the link's own parent folder
    {"dangling.txt", "../nowhere.txt"},
    {"sub/pipe", nullptr},  // reading it would wait for a writer forever
};

TEST(PacktoolLinksTest, CreatePacksOnlyTheRealFilesAndNamesWhatItSkips) {
  TempDir dir;
  dir.Write("tree/a.txt", "alpha");
  dir.Write("tree/sub/b.txt", "beta");
  dir.Write("outside/secret.txt", "outside secret");
  for (const Odd& odd : kOdds) {
    const fs::path at = fs::path(dir.path()) / "tree" / odd.name;
    if (odd.linkTarget) {
      fs::create_symlink(odd.linkTarget, at);
    } else {
      ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
    }
  }
  dir.Write("names.txt", "a.txt\nsub\\b.txt\n");

  TestProgram::Options options;
  options.program = MW_PACKTOOL_PATH;
  options.arguments = {"create", "p.dat", "--codec", "store", "tree"};
  options.folder = dir.path();
  options.outputFile = dir.path() + "/create.out";
  {
    TestProgram create(options);
    ASSERT_EQ(create.Wait(60000), 0) << create.Output();
  }
  const std::string output = dir.Read("create.out");
  EXPECT_NE(output.find("2 entries written"), std::string::npos) << output;
  for (const Odd& odd : kOdds) {
    SCOPED_TRACE(odd.name);
    const std::string warning =
        odd.linkTarget ? "packtool: warning: skipping link tree/" + std::string(odd.name) + "\n"
                       : "packtool: warning: skipping tree/" + std::string(odd.name) +
                             ": neither a file nor a folder\n";
    EXPECT_NE(output.find(warning), std::string::npos) << output;
  }
  // Stored as it is, the secret would show in the pack had a link been followed.
  EXPECT_EQ(dir.Read("p.dat").find("outside secret"), std::string::npos);

  options.arguments = {"list", "p.dat", "--names", "names.txt"};
  options.outputFile = dir.path() + "/list.out";
  {
    TestProgram list(options);
    ASSERT_EQ(list.Wait(60000), 0) << list.Output();
  }
  const std::string listed = dir.Read("list.out");
  EXPECT_NE(listed.find("  a.txt\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("  sub\\b.txt\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("\n2 entries"), std::string::npos) << listed;
}

}  // namespace
