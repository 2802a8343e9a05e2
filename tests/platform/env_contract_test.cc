// The behaviour both the platform's environment and the in-memory one promise, run on each: the
// platform's in a temporary folder that is the current directory, the in-memory one at its root,
// with and without its power-loss model (which must change nothing until the power is cut).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/mem_env.h"
#include "support/platform/env_file_text.h"
#include "support/platform/open_file_rules.h"
#include "support/platform/scratch_dir.h"

namespace {

// Runs every test body once for each of these values against one Env pointer, which SetUp chooses
// and the suite instantiation at the end drives. The bodies make their files through Put and read
// them back through Get, so they seldom need to know which backend they have; they branch only on
// replacing an open file and on free space. Paths are mostly relative, so the tests lean on a
// current directory that starts out empty. Where a handle's scope or reset comes before a Get, the
// file is meant to be closed before it is read back.
enum class Backend { kPlatform, kMemory, kMemoryPowerLoss };

class EnvContractTest : public ::testing::TestWithParam<Backend> {
 protected:
  // Exactly one of the two owners is filled, and env_ borrows from it or from the process-wide
  // default.
  void SetUp() override {
    if (GetParam() == Backend::kPlatform) {
      temp_ = std::make_unique<ScratchDir>();
      env_ = Env::Default();
    } else {
      memory_ = std::make_unique<MemEnv>();
      // Turned on before the first file exists, so the whole test runs under the model.
      if (GetParam() == Backend::kMemoryPowerLoss) memory_->EnablePowerLossModel();
      env_ = memory_.get();
    }
  }

  // Starts the file anew even when the name exists, and closes it on return. A failed ASSERT here
  // leaves only Put: the failure is recorded, but the calling test goes on.
  void Put(const char* path, const std::string& bytes) {
    auto file = env_->Create(path);
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(file->Write(bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
  }

  // A name that cannot be opened gives the text "<missing>", which keeps it apart from an empty
  // file, which gives "".
  std::string Get(const char* path) { return EnvFileText(*env_, path); }

  // The fixture outlives the handles and locks that are local to a test body, so these go before
  // the folder or the memory they refer to.
  std::unique_ptr<ScratchDir> temp_;
  // Null for the platform backend; the free space test uses that to tell the two apart.
  std::unique_ptr<MemEnv> memory_;
  Env* env_ = nullptr;
};

TEST_P(EnvContractTest, FoldersSeparateNamesWithEitherSlash) {
  ASSERT_TRUE(env_->CreateFolder("sub"));
  ASSERT_TRUE(env_->CreateFolder(".\\sub\\inner"));
  // Written under one spelling and read back under four others, so all five must resolve to the
  // same file.
  Put(".\\sub\\inner\\a.txt", "abc");
  EXPECT_EQ(Get("sub/inner/a.txt"), "abc");
  EXPECT_EQ(Get("sub\\inner\\.\\a.txt"), "abc");
  EXPECT_EQ(Get("sub\\inner\\..\\inner\\a.txt"), "abc");
  EXPECT_EQ(Get("sub\\\\inner\\a.txt"), "abc");
  EXPECT_EQ(env_->OpenRead("sub\\inner"), nullptr);  // a folder is no file
  EXPECT_EQ(env_->Create("sub\\inner"), nullptr);
  // A trailing separator asks for a folder, so the name of an existing file no longer opens with
  // one.
  EXPECT_EQ(env_->OpenRead("sub\\inner\\a.txt\\"), nullptr);
  // Neither way of opening for writing makes the missing parent folder.
  EXPECT_EQ(env_->Create("missing\\x.txt"), nullptr);
  EXPECT_EQ(env_->OpenAlways("missing\\x.txt"), nullptr);
  EXPECT_EQ(env_->OpenRead("sub\\missing.txt"), nullptr);
  EXPECT_TRUE(env_->RemoveFile("sub\\inner\\a.txt"));
  EXPECT_EQ(Get("sub\\inner\\a.txt"), "<missing>");
  EXPECT_FALSE(env_->RemoveFile("sub\\inner\\a.txt"));
  EXPECT_FALSE(env_->RemoveFile("sub\\inner"));  // folders are not removed as files
  EXPECT_TRUE(env_->NameExists("sub\\inner"));
}

TEST_P(EnvContractTest, CreateMakesANewFileAndOpenAlwaysKeeps) {
  Put("keep.txt", "0123456789");
  Put("cut.txt", "0123456789");
  {
    // The three handles live in this block so that they are closed before the contents are
    // compared below.
    auto kept = env_->OpenAlways("keep.txt");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Size(), 10);
    // The position starts at 0 and nothing is cut: "ab" takes the place of "01", and "23456789"
    // stays.
    EXPECT_EQ(kept->Write("ab", 2), 2);  // at the start: overwrites in place
    auto cut = env_->Create("cut.txt");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Size(), 0);
    auto created = env_->OpenAlways("new.txt");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Size(), 0);
  }
  EXPECT_EQ(Get("keep.txt"), "ab23456789");
  EXPECT_EQ(Get("cut.txt"), "");
  EXPECT_EQ(Get("new.txt"), "");
}

TEST_P(EnvContractTest, SeekOriginsAndReads) {
  Put("data.bin", "0123456789");
  auto file = env_->OpenRead("data.bin");
  ASSERT_NE(file, nullptr);
  struct Step {
    int32_t distance;
    int origin;
    int64_t expected;
  };
  // A refused seek leaves the position where it was.
  const Step steps[] = {{4, 0, 4},    {2, 1, 6},  {-3, 2, 7}, {-1, 0, -1}, {-8, 1, -1},
                        {-11, 2, -1}, {0, 7, -1}, {0, 1, 7},  {5, 2, 15},  {0, 0, 0}};
  // The steps share one handle, so each starts where the last one ended: 4, then 4 + 2 = 6, then
  // 10 - 3 = 7. The next three would land at -1 and the fourth has an unknown origin, so all are
  // refused, and {0, 1} finds the position still at 7. Going past the end is allowed: 10 + 5 = 15.
  for (const Step& step : steps) {
    EXPECT_EQ(file->Seek(step.distance, step.origin), step.expected)
        << "Seek(" << step.distance << ", " << step.origin << ")";
  }
  char buffer[16] = {};
  EXPECT_EQ(file->Seek(7, 0), 7);
  // Three of the ten bytes lie after position 7, so a request for 8 is cut to 3; at the end a read
  // gives 0 rather than an error.
  EXPECT_EQ(file->Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file->Read(buffer, 8), 0);
  EXPECT_EQ(file->Read(buffer, 0), 0);
  EXPECT_EQ(file->Seek(20, 0), 20);
  EXPECT_EQ(file->Read(buffer, 8), 0);

  // The position still stands at 20, past the end, so this read succeeds only because ReadAt goes
  // by its own offset.
  EXPECT_EQ(file->ReadAt(2, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "234");
  // Only bytes 8 and 9 are left, so 16 asked for gives 2; an offset at the end or below zero gives
  // 0.
  EXPECT_EQ(file->ReadAt(8, buffer, 16), 2);
  EXPECT_EQ(file->ReadAt(10, buffer, 4), 0);
  EXPECT_EQ(file->ReadAt(-1, buffer, 4), 0);
  EXPECT_EQ(file->Size(), 10);
}

TEST_P(EnvContractTest, WritesPastTheEndFillTheGapWithZeros) {
  auto file = env_->Create("gap.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("ab", 2), 2);
  // From position 2 the seek lands on 5, and nothing has written bytes 2 to 4. The next write ends
  // at 7, and that becomes the size.
  EXPECT_EQ(file->Seek(3, 1), 5);
  EXPECT_EQ(file->Write("cd", 2), 2);
  EXPECT_EQ(file->Size(), 7);
  EXPECT_EQ(file->Seek(1, 0), 1);
  EXPECT_EQ(file->Write("X", 1), 1);
  // A seek of no distance reports the position: the one byte written at 1 moved it to 2, not to
  // the end.
  EXPECT_EQ(file->Seek(0, 1), 2);
  EXPECT_TRUE(file->Flush());
  // Gives no result to check; the bytes must simply come out the same after it.
  file->StartWriteBack();
  file.reset();
  // The length is given because the text holds zero bytes; without it the expected string would
  // end after "aX".
  EXPECT_EQ(Get("gap.bin"), std::string("aX\0\0\0cd", 7));
}

TEST_P(EnvContractTest, SetSizeCutsOrExtendsAFileOpenForWriting) {
  Put("size.bin", "0123456789");
  {
    auto reader = env_->OpenRead("size.bin");
    ASSERT_NE(reader, nullptr);
    // Only a handle open for writing may change the size, although the name itself is writable.
    EXPECT_FALSE(reader->SetSize(4));
    auto writer = env_->OpenAlways("size.bin");
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->SetSize(-1));
    EXPECT_TRUE(writer->SetSize(4));
    EXPECT_EQ(writer->Size(), 4);
    EXPECT_EQ(reader->Size(), 4);  // one file, whichever handle asks
    // Growing from 4 to 6 must add two zeros and not bring back the old "45". The end is then at
    // 6, and the "x" written there makes seven bytes.
    EXPECT_TRUE(writer->SetSize(6));
    EXPECT_EQ(writer->Seek(0, 2), 6);
    EXPECT_EQ(writer->Write("x", 1), 1);
    EXPECT_TRUE(writer->Flush());
  }
  EXPECT_EQ(Get("size.bin"), std::string("0123\0\0x", 7));
}

TEST_P(EnvContractTest, FilesOpenOnlyForTheirAccess) {
  Put("a.txt", "abc");
  char buffer[4] = {};
  auto reader = env_->OpenRead("a.txt");
  ASSERT_NE(reader, nullptr);
  // An access the handle was not opened for moves 0 bytes; it does not answer with -1.
  EXPECT_EQ(reader->Write("x", 1), 0);
  auto writer = env_->OpenAlways("a.txt");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->Read(buffer, 3), 0);
  EXPECT_EQ(writer->ReadAt(0, buffer, 3), 0);
  EXPECT_EQ(Get("a.txt"), "abc");
}

TEST_P(EnvContractTest, AnOpenFileKeepsItsBytesWhenItsNameGoes) {
  Put("old.txt", "old");
  Put("new.txt", "newer");
  auto removed = env_->OpenRead("old.txt");
  ASSERT_NE(removed, nullptr);
  auto replaced = env_->OpenRead("new.txt");
  ASSERT_NE(replaced, nullptr);
  EXPECT_TRUE(env_->RemoveFile("old.txt"));
  // A new file is made while the removed one is still open, so the read below also shows that the
  // old bytes were not reused for it.
  Put("other.txt", "other");
  char buffer[8] = {};
  EXPECT_EQ(removed->Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "old");
  // The handle on new.txt is still open here. Where the platform does not replace open files, the
  // rename must fail as a whole and the steps after this block do not apply; the in-memory
  // backends always go on to them.
  if (GetParam() == Backend::kPlatform && !PlatformReplacesOpenFiles()) {
    // Refused, and both files stay as they were.
    EXPECT_FALSE(env_->RenameReplace("other.txt", "new.txt"));
    EXPECT_EQ(Get("other.txt"), "other");
    EXPECT_EQ(Get("new.txt"), "newer");
    return;
  }
  EXPECT_TRUE(env_->RenameReplace("other.txt", "new.txt"));
  // This handle has not been read before, so it starts at 0 and gives all five bytes of the file
  // that lost its name.
  EXPECT_EQ(replaced->Read(buffer, 8), 5);
  EXPECT_EQ(std::string(buffer, 5), "newer");
  EXPECT_EQ(Get("new.txt"), "other");
}

TEST_P(EnvContractTest, WritersShareTheFileWithReaders) {
  auto writer = env_->Create("shared.txt");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->Write("one", 3), 3);
  auto reader = env_->OpenRead("shared.txt");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Size(), 3);
  EXPECT_EQ(writer->Write("two", 3), 3);
  // The second write shows through the reader with no flush and no reopening.
  EXPECT_EQ(reader->Size(), 6);
  // Create makes a new file under the name: what is open keeps the old one. Systems that keep
  // the name of an open file until it is closed refuse.
  if (GetParam() == Backend::kPlatform && !PlatformReplacesOpenFiles()) {
    EXPECT_EQ(env_->Create("shared.txt"), nullptr);
    EXPECT_EQ(reader->Size(), 6);
    return;
  }
  auto fresh = env_->Create("shared.txt");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Size(), 0);
  // Still 6 while the new file has 0: the name has moved to another file, and the reader has not.
  EXPECT_EQ(reader->Size(), 6);
}

TEST_P(EnvContractTest, NameExistsMatchesWildcardsInTheLastPart) {
  ASSERT_TRUE(env_->CreateFolder("dir"));
  ASSERT_TRUE(env_->CreateFolder("dir\\Sub"));
  Put("dir\\Server.Ini", "x");
  Put("dir\\Patch.dat", "x");
  // '?' takes one character and '*' a run of them: in "Serv?r.*" they stand for "e" and "Ini". "?"
  // alone fails because every name in dir is longer, and "da?x" needs a fourth character after the
  // dot. "dir\\Sub\\*" is false although Sub exists, since an empty folder must not match through
  // "." or "..".
  const struct {
    const char* pattern;
    bool exists;
  } cases[] = {
      {"dir\\Server.Ini", true},
      {"dir", true},
      {"dir\\", true},
      {".", true},
      {"dir\\*.dat", true},
      {".\\dir\\Serv?r.*", true},
      {"dir/Patch.*", true},
      {"dir\\S*", true},
      {"dir\\*", true},
      {"dir\\Su?", true},
      {"dir\\*.exe", false},
      {"dir\\missing.txt", false},
      {"nowhere\\*", false},
      {"dir\\Patch.da?x", false},
      {"dir\\?", false},
      {"dir\\Sub\\*", false},
      {"dir\\Server.Ini\\", false},
  };
  for (const auto& c : cases) EXPECT_EQ(env_->NameExists(c.pattern), c.exists) << c.pattern;
}

TEST_P(EnvContractTest, ListFolderNamesWhatLiesDirectlyInIt) {
  // 淺水 (its first character ends in the byte of '\\').
  const std::string gbkName = "\x9C\x5C\xCB\xAE";
  ASSERT_TRUE(env_->CreateFolder("list"));
  ASSERT_TRUE(env_->CreateFolder("list\\Sub"));
  // Paths must be split by whole characters. Cut at each 0x5C byte, this name would become a
  // folder "\x9C" with something inside it, and the call would fail for want of that parent.
  ASSERT_TRUE(env_->CreateFolder(("list\\" + gbkName).c_str()));
  Put("list\\a.txt", "a");
  Put("list\\Sub\\deeper.txt", "d");
  // Holds an old entry to show that ListFolder replaces the contents of the vector and does not
  // add to them.
  std::vector<std::string> names = {"stale"};
  ASSERT_TRUE(env_->ListFolder("list", &names));
  // No order is promised, so the names are sorted first. Strings compare by unsigned byte, which
  // puts "S" (0x53) before "a" (0x61) and the lead byte 0x9C last.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sub", "a.txt", gbkName}));
  ASSERT_TRUE(env_->ListFolder("list\\Sub\\", &names));
  EXPECT_EQ(names, std::vector<std::string>{"deeper.txt"});
  ASSERT_TRUE(env_->ListFolder(("list\\" + gbkName).c_str(), &names));
  // An empty folder is a success with no names, unlike a missing folder or a file, which return
  // false.
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(env_->ListFolder("missing", &names));
  EXPECT_FALSE(env_->ListFolder("list\\a.txt", &names));
}

TEST_P(EnvContractTest, RenameReplaceTakesThePlaceOfTheTarget) {
  ASSERT_TRUE(env_->CreateFolder("dir"));
  Put("new.txt", "new");
  Put("old.txt", "old");
  EXPECT_TRUE(env_->RenameReplace("new.txt", "old.txt"));
  EXPECT_EQ(Get("old.txt"), "new");
  EXPECT_EQ(Get("new.txt"), "<missing>");
  EXPECT_TRUE(env_->RenameReplace("old.txt", "dir\\fresh.txt"));
  EXPECT_EQ(Get("dir\\fresh.txt"), "new");
  EXPECT_EQ(Get("old.txt"), "<missing>");
  // A missing source, a missing target folder and a target that is itself a folder are each
  // refused, and the file must still be there with its bytes afterwards.
  EXPECT_FALSE(env_->RenameReplace("missing.txt", "dir\\fresh.txt"));
  EXPECT_FALSE(env_->RenameReplace("dir\\fresh.txt", "nowhere\\fresh.txt"));
  EXPECT_FALSE(env_->RenameReplace("dir\\fresh.txt", "dir"));
  EXPECT_EQ(Get("dir\\fresh.txt"), "new");
  // Renaming a file onto itself succeeds and must not remove it on the way.
  EXPECT_TRUE(env_->RenameReplace("dir\\fresh.txt", "dir\\fresh.txt"));
  EXPECT_EQ(Get("dir\\fresh.txt"), "new");
}

TEST_P(EnvContractTest, AHardLinkKeepsTheOldFileWhenItsNameIsReplaced) {
  ASSERT_TRUE(env_->CreateFolder("kept"));
  Put("game.exe", "old");
  EXPECT_EQ(env_->LinkCount("game.exe"), 1);
  // The second name is a backslash followed by the digit 0, not a zero byte, so the link is a file
  // called "0" in kept.
  ASSERT_TRUE(env_->HardLink("game.exe", "kept\\0"));
  EXPECT_EQ(Get("kept\\0"), "old");
  EXPECT_EQ(env_->LinkCount("game.exe"), 2);
  EXPECT_EQ(env_->LinkCount("kept\\0"), 2);
  EXPECT_EQ(env_->LinkCount("missing.exe"), -1);
  EXPECT_EQ(env_->LinkCount("kept"), -1);               // a folder
  EXPECT_FALSE(env_->HardLink("game.exe", "kept\\0"));  // the name is taken
  EXPECT_FALSE(env_->HardLink("missing.exe", "kept\\1"));
  EXPECT_FALSE(env_->HardLink("game.exe", "nowhere\\1"));
  Put("game.exe.tmp", "new");
  // The rename moves the name game.exe to another file and writes nothing into the old one. The
  // old file keeps only its second name, so both counts fall from 2 to 1.
  ASSERT_TRUE(env_->RenameReplace("game.exe.tmp", "game.exe"));
  EXPECT_EQ(Get("game.exe"), "new");
  EXPECT_EQ(Get("kept\\0"), "old");
  EXPECT_EQ(env_->LinkCount("game.exe"), 1);
  EXPECT_EQ(env_->LinkCount("kept\\0"), 1);
  // Renaming the kept link back over game.exe restores the old bytes without copying them.
  ASSERT_TRUE(env_->RenameReplace("kept\\0", "game.exe"));
  EXPECT_EQ(Get("game.exe"), "old");
}

TEST_P(EnvContractTest, OnlyAnEmptyFolderIsRemoved) {
  ASSERT_TRUE(env_->CreateFolder("f"));
  ASSERT_TRUE(env_->CreateFolder("f\\sub"));
  Put("f\\x", "x");
  EXPECT_FALSE(env_->RemoveFolder("f"));
  EXPECT_FALSE(env_->RemoveFolder("f\\x"));
  EXPECT_TRUE(env_->RemoveFile("f\\x"));
  // Still refused with the file gone, because an empty subfolder counts as content too.
  EXPECT_FALSE(env_->RemoveFolder("f"));
  EXPECT_TRUE(env_->RemoveFolder("f\\sub"));
  EXPECT_TRUE(env_->RemoveFolder("f"));
  EXPECT_FALSE(env_->RemoveFolder("f"));
  EXPECT_FALSE(env_->NameExists("f"));
}

TEST_P(EnvContractTest, FreeSpaceOfTheVolume) {
  EXPECT_GT(env_->FreeSpace("."), 0);
  // The in-memory figure can be set and so checked exactly; of a real volume the test can only say
  // that some space is free.
  if (memory_ != nullptr) {
    memory_->SetFreeSpace(12345);
    EXPECT_EQ(env_->FreeSpace("."), 12345);
  } else {
    EXPECT_EQ(env_->FreeSpace("missing\\folder"), -1);
  }
}

TEST_P(EnvContractTest, FoldersAndTheCurrentDirectory) {
  EXPECT_TRUE(env_->CreateFolder("f"));
  // An existing folder is a failure here, not a quiet success, so a caller can tell whether it
  // made the folder.
  EXPECT_FALSE(env_->CreateFolder("f"));
  EXPECT_FALSE(env_->CreateFolder("missing\\f"));
  Put("file", "x");
  EXPECT_FALSE(env_->CreateFolder("file"));
  EXPECT_FALSE(env_->CreateFolder("file\\f"));

  std::string start;
  ASSERT_TRUE(env_->GetCurrentDir(&start));
  ASSERT_TRUE(env_->SetCurrentDir("f"));
  std::string inside;
  ASSERT_TRUE(env_->GetCurrentDir(&inside));
  EXPECT_NE(inside, start);
  // Relative names now start from f, which is why the file made before is reached through "..".
  Put("in_f.txt", "f");
  EXPECT_EQ(Get("..\\file"), "x");
  EXPECT_TRUE(env_->NameExists("..\\f\\in_f.txt"));
  // A refused change must leave the current directory at f; the ".." below would otherwise lead
  // somewhere else.
  EXPECT_FALSE(env_->SetCurrentDir("missing"));
  EXPECT_FALSE(env_->SetCurrentDir("..\\file"));
  ASSERT_TRUE(env_->SetCurrentDir(".."));
  EXPECT_EQ(Get("f\\in_f.txt"), "f");
  ASSERT_TRUE(env_->SetCurrentDir(inside.c_str()));  // the form GetCurrentDir gives is accepted
  EXPECT_EQ(Get("in_f.txt"), "f");
  ASSERT_TRUE(env_->SetCurrentDir(start.c_str()));
  EXPECT_EQ(Get("file"), "x");
}

TEST_P(EnvContractTest, CreateLeavesTheOtherNamesOfTheOldFileAlone) {
  ASSERT_TRUE(env_->CreateFolder("kept"));
  Put("game.exe", "old");
  if (!env_->HardLink("game.exe", "kept\\0")) GTEST_SKIP() << "no hard links on this volume";
  // Create on a name with two links: if it emptied the existing file in place, kept\0 would read
  // "new" as well.
  Put("game.exe", "new");
  EXPECT_EQ(Get("game.exe"), "new");
  EXPECT_EQ(Get("kept\\0"), "old");
}

TEST_P(EnvContractTest, KindOfTellsFilesFromFolders) {
  ASSERT_TRUE(env_->CreateFolder("dir"));
  Put("dir\\a.txt", "x");
  EXPECT_EQ(env_->KindOf("dir"), NameKind::kFolder);
  EXPECT_EQ(env_->KindOf("dir\\a.txt"), NameKind::kFile);
  EXPECT_EQ(env_->KindOf("dir\\missing"), NameKind::kNone);
  // A missing parent folder gives the same answer as a missing name, with no separate error.
  EXPECT_EQ(env_->KindOf("missing\\a.txt"), NameKind::kNone);
}

TEST_P(EnvContractTest, SameFolderWhateverTheSpelling) {
  ASSERT_TRUE(env_->CreateFolder("game"));
  ASSERT_TRUE(env_->CreateFolder("game\\tool"));
  Put("game\\tool\\a.txt", "x");
  std::string current;
  ASSERT_TRUE(env_->GetCurrentDir(&current));
  // b is a std::string because one case is put together at run time from the current directory.
  // The last two cases have equal spellings and still expect false: the answer depends on an
  // existing folder, not on matching text.
  const struct {
    const char* a;
    std::string b;
    bool same;
  } cases[] = {
      {"game\\tool", "game\\tool\\", true},
      {"game\\tool", ".\\game\\.\\tool", true},
      {"game\\tool", "game\\tool\\..\\tool", true},
      {"game\\tool", current + "\\game\\tool", true},
      {"game\\tool", "game", false},
      {"game\\tool\\a.txt", "game\\tool\\a.txt", false},  // a file is no folder
      {"game\\missing", "game\\missing", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(env_->SameFolder(c.a, c.b.c_str()), c.same) << c.a << " " << c.b;
}

TEST_P(EnvContractTest, AFolderLockIsHeldUntilItGoes) {
  ASSERT_TRUE(env_->CreateFolder("game"));
  ASSERT_TRUE(env_->CreateFolder("game\\tool"));
  std::string current;
  ASSERT_TRUE(env_->GetCurrentDir(&current));
  const std::string full = current + "\\game";
  std::unique_ptr<FolderLock> first;
  ASSERT_EQ(env_->LockFolder("game", &first), FolderLockResult::kAcquired);
  ASSERT_NE(first, nullptr);
  // Any spelling of the same folder meets the lock.
  for (const std::string& spelling : {std::string("game"), std::string("game\\tool\\.."), full}) {
    SCOPED_TRACE(spelling);
    std::unique_ptr<FolderLock> second;
    // The lock is refused even to the process that already holds it, and the output pointer stays
    // null.
    EXPECT_EQ(env_->LockFolder(spelling.c_str(), &second), FolderLockResult::kHeldElsewhere);
    EXPECT_EQ(second, nullptr);
  }
  std::unique_ptr<FolderLock> other;
  // A lock covers its own folder only; one inside it can still be locked.
  EXPECT_EQ(env_->LockFolder("game\\tool", &other), FolderLockResult::kAcquired);
  std::unique_ptr<FolderLock> missing;
  // A folder that does not exist is told apart from one that is locked, so a caller need not wait
  // for it in vain.
  EXPECT_EQ(env_->LockFolder("nowhere", &missing), FolderLockResult::kUnavailable);
  // Destroying the object is what releases the lock, after which the same folder can be locked
  // again.
  first.reset();
  std::unique_ptr<FolderLock> again;
  EXPECT_EQ(env_->LockFolder("game", &again), FolderLockResult::kAcquired);
}

TEST_P(EnvContractTest, SetNormalAttributesNeedsAnExistingName) {
  Put("a.txt", "x");
  EXPECT_TRUE(env_->SetNormalAttributes("a.txt"));
  EXPECT_FALSE(env_->SetNormalAttributes("missing.txt"));
  EXPECT_NE(env_->OpenAlways("a.txt"), nullptr);
}

// The access checks refuse nothing the caller made itself, and change nothing: a file whose
// read-only attribute is set may still be replaced (the update clears the attribute first).
TEST_P(EnvContractTest, TheAccessChecksAllowWhatTheCallerMade) {
  ASSERT_TRUE(env_->CreateFolder("game"));
  Put("game\\a.txt", "x");
  EXPECT_TRUE(env_->MayCreateIn("game"));
  EXPECT_TRUE(env_->MayReplace("game\\a.txt"));
  // A name that does not exist yet counts as replaceable.
  EXPECT_TRUE(env_->MayReplace("game\\missing.txt"));
  // Asking must leave the file there with its contents.
  EXPECT_EQ(Get("game\\a.txt"), "x");
}

TEST_P(EnvContractTest, PlatformAnswers) {
  // Starts at C, leaving out A and B, and passes only where each of these letters reports kOther.
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    EXPECT_EQ(env_->DriveTypeOf(letter), DriveType::kOther);
  std::string executable;
  ASSERT_TRUE(env_->ExecutablePath(&executable));
  EXPECT_FALSE(executable.empty());
  // There is no result to compare; the call only has to return.
  env_->SleepMs(1);
}

INSTANTIATE_TEST_SUITE_P(Envs, EnvContractTest,
                         ::testing::Values(Backend::kPlatform, Backend::kMemory,
                                           Backend::kMemoryPowerLoss),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                           // These become the last part of each test's name, in which gtest allows
                           // no spaces or punctuation; without them the runs would be told apart
                           // by number only.
                           return info.param == Backend::kPlatform ? "Platform"
                                  : info.param == Backend::kMemory ? "Memory"
                                                                   : "MemoryPowerLoss";
                         });

}  // namespace
