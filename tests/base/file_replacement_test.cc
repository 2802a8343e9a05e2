// A file's new contents go to a temporary file beside it and take its place only when whole.
#include "base/file_replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/base/temp_dir.h"
#include "support/platform/fault_env.h"

namespace {

const std::string kOld = "the old contents";

class FileReplacementTest : public ::testing::Test {
 protected:
  // Each test starts with an existing target, so an untouched target can be told from one that was
  // replaced or emptied.
  void SetUp() override { dir_.Write("target.bin", kOld); }

  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(item.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted to allow comparison with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

TEST_F(FileReplacementTest, CommitPutsTheStreamedBytesInTheTargetsPlace) {
  FaultEnv env;
  // The environment carries out the file operations, counts flushes and can be told to fail at a
  // chosen step.
  FileReplacement replacement(&env);
  ASSERT_TRUE(replacement.Create("target.bin"));
  EXPECT_EQ(replacement.TemporaryPath(), "target.bin.tmp");
  EXPECT_TRUE(dir_.Exists("target.bin.tmp"));
  EXPECT_TRUE(replacement.Write("new ", 4));
  // Writers may also stream into the file themselves.
  ASSERT_NE(replacement.File(), nullptr);
  // Bytes written through File() land behind those written through Write(): "new " and "bytes"
  // become "new bytes".
  EXPECT_EQ(replacement.File()->Write("bytes", 5), 5);
  EXPECT_EQ(dir_.Read("target.bin"), kOld);  // untouched until the commit
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(dir_.Read("target.bin"), "new bytes");
  EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
  // The temporary file is flushed once. The flush comes before the rename, since a failing flush
  // leaves the old target in place in the failure test below.
  EXPECT_EQ(env.flushes, 1);
  // A successful commit finishes the replacement, and another one needs a new Create first.
  EXPECT_FALSE(replacement.Commit());  // nothing under way any more
}

TEST_F(FileReplacementTest, MissingTargetIsCreatedWithItsOwnSuffix) {
  // Without an argument the replacement works on the default environment instead of a test one.
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Create("fresh.bin", ".merge-tmp"));
  EXPECT_TRUE(dir_.Exists("fresh.bin.merge-tmp"));
  EXPECT_TRUE(replacement.Write("abc", 3));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(dir_.Read("fresh.bin"), "abc");
  EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.bin", "target.bin"}));
}

// On systems that refuse to replace a read-only file the attribute must be cleared first.
TEST_F(FileReplacementTest, ReadOnlyTargetIsReplaced) {
  FaultEnv env;
  // The file is read-only only as far as the environment is concerned. Its permissions on disk are
  // not changed.
  env.readOnlyPaths.insert("target.bin");
  FileReplacement replacement(&env);
  ASSERT_TRUE(replacement.Create("target.bin"));
  EXPECT_TRUE(replacement.Write("new", 3));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(dir_.Read("target.bin"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
}

TEST_F(FileReplacementTest, EveryFailureLeavesTheTargetByteExactAndNoTemporaryFile) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*fault)(FaultEnv&);
  };
  const Case cases[] = {
      {"create", [](FaultEnv& env) { env.failCreate = true; }},
      {"first write", [](FaultEnv& env) { env.failWriteAt = 1; }},
      {"second write", [](FaultEnv& env) { env.failWriteAt = 2; }},
      {"flush", [](FaultEnv& env) { env.failFlush = true; }},
      {"rename", [](FaultEnv& env) { env.failRename = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new environment for each case keeps one fault, and its write count, from leaking into the
    // next.
    FaultEnv env;
    c.fault(env);
    {
      FileReplacement replacement(&env);
      // A writer that goes on after a failed write still cannot commit a partial file.
      if (replacement.Create("target.bin")) {
        // The results are ignored on purpose. With a fault at the first write the second may still
        // succeed, and Commit has to remember the earlier failure.
        replacement.Write("first piece, ", 13);
        replacement.Write("second piece", 12);
        EXPECT_FALSE(replacement.Commit());
      }
      // Checked while the replacement still exists, so the failed Create or Commit must have
      // removed the temporary file itself, without the destructor's help.
      EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
    }
    EXPECT_EQ(dir_.Read("target.bin"), kOld);
  }
}

TEST_F(FileReplacementTest, UncommittedReplacementIsDiscarded) {
  {
    // Leaving the block without Commit is the case under test: the destructor has to delete the
    // temporary file.
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Create("target.bin"));
    EXPECT_TRUE(replacement.Write("never", 5));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
  EXPECT_EQ(dir_.Read("target.bin"), kOld);

  FileReplacement replacement;
  ASSERT_TRUE(replacement.Create("target.bin"));
  // Discard does the same before the object ends, and File() then returns null.
  replacement.Discard();
  EXPECT_EQ(replacement.File(), nullptr);
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
  EXPECT_FALSE(replacement.Create(""));
}

TEST_F(FileReplacementTest, WholeFileByBaseLibraryName) {
  const uint8_t head[] = {'H', ':'};
  const uint8_t body[] = {'b', 'o', 'd', 'y'};
  // The two pieces are written one after the other: 2 bytes of head and 4 of body give "H:body".
  EXPECT_EQ(FileReplacement::ReplaceContents("target.bin", head, 2, body, 4), 1);
  EXPECT_EQ(dir_.Read("target.bin"), "H:body");
  // Null pointers with zero lengths are accepted and leave an empty file. This counts as success.
  EXPECT_EQ(FileReplacement::ReplaceContents("target.bin", nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(dir_.Read("target.bin"), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
}

}  // namespace

namespace {

// A long name leaves the suffix no room within the one name the system allows: its temporary file
// takes a short name of its own in the same folder, the same for the same name each time.
TEST(FileReplacementNameTest, LongNamesTakeAShortTemporaryNameBesideThem) {
  const std::string longName(65, 'n');
  const std::string longGbk = std::string(31, 'n') + "\x9C\x5C\xB6\x5C";  // ...淺禱 in 35 bytes
  const std::string temporary = FileReplacement::TemporaryPathFor("C:\\Game\\" + longName, ".tmp");
  ASSERT_EQ(temporary.size(), std::string("C:\\Game\\~12345678.tmp").size()) << temporary;
  EXPECT_EQ(temporary.rfind("C:\\Game\\~", 0), 0u);
  EXPECT_EQ(FileReplacement::TemporaryPathFor("C:\\Game\\" + longName, ".tmp"), temporary);
  EXPECT_NE(FileReplacement::TemporaryPathFor("C:\\Game\\" + longName + "x", ".tmp"), temporary);
  const struct {
    std::string target;
    std::string expected;
  } cases[] = {
      {"C:\\Game\\Run.dad", "C:\\Game\\Run.dad.tmp"},
      {"Run.dad", "Run.dad.tmp"},
      {"C:\\Game\\" + std::string(64, 'n'), "C:\\Game\\" + std::string(64, 'n') + ".tmp"},
      // The folder is cut at its last separator, not at the second byte of a character.
      {"\\\x9C\x5C\\" + longGbk, "\\\x9C\x5C\\" + longGbk + ".tmp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileReplacement::TemporaryPathFor(c.target, ".tmp"), c.expected);
  const std::string gbkTemporary =
      FileReplacement::TemporaryPathFor("\\\x9C\x5C\\" + longGbk + longGbk, ".tmp");
  EXPECT_EQ(gbkTemporary.rfind("\\\x9C\x5C\\~", 0), 0u) << gbkTemporary;
}

}  // namespace
