/*
 * Tests DiskFile against real files in a temporary folder: reading, seeking, creating, appending
 * and the answers a closed file gives. One object can be opened again after it was closed, and
 * several tests use it that way. The size is remembered after the first non-zero answer, while the
 * position follows each read and write, so the two can disagree for a file that is still growing.
 */
#include "base/disk_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/base/temp_dir.h"

namespace {

TEST(DiskFileTest, ClosedFileIsHarmless) {
  DiskFile file;
  char buffer[4];
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Read(buffer, 4), 0);
  EXPECT_EQ(file.Write("abcd", 4), 0);
  // Seek and Tell answer -1 when closed, because 0 would be a valid position. Read, Write and Size
  // answer 0.
  EXPECT_EQ(file.Seek(0, 0), -1);
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_EQ(file.Size(), 0);
  EXPECT_FALSE(file.Flush());
  TempDir temp;
  EXPECT_EQ(file.OpenRead("missing.txt"), 0);
  EXPECT_EQ(file.Tell(), -1);
}

TEST(DiskFileTest, ReadSeekAndTellTrackThePosition) {
  TempDir temp;
  temp.Write("data.bin", "0123456789");
  DiskFile file;
  ASSERT_EQ(file.OpenRead("data.bin"), 1);
  // The second argument is the origin: 0 counts from the start, 1 from the current position and 2
  // from the end.
  EXPECT_EQ(file.Seek(0, 2), 10);
  EXPECT_EQ(file.Tell(), 10);
  EXPECT_EQ(file.Seek(3, 0), 3);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  EXPECT_EQ(file.Tell(), 7);
  EXPECT_EQ(file.Seek(-2, 1), 5);
  EXPECT_EQ(file.Read(buffer, 16), 5);  // short at the end of the file
  EXPECT_EQ(file.Read(buffer, 16), 0);
  EXPECT_EQ(file.Tell(), 10);
  // From position 10 this would land at -1, before the start, and is refused. The origin 3 in the
  // next call does not exist and is refused as well.
  EXPECT_EQ(file.Seek(-11, 1), -1);
  EXPECT_EQ(file.Seek(0, 3), -1);
  EXPECT_EQ(file.Write("x", 1), 0);  // opened for reading only
  file.Close();
  EXPECT_EQ(file.Tell(), -1);
}

TEST(DiskFileTest, SizeIsCachedOnceKnown) {
  TempDir temp;
  DiskFile writer;
  ASSERT_EQ(writer.Create("grow.bin"), 1);
  // An empty file's size reads 0, which means "not asked yet": every call asks again.
  EXPECT_EQ(writer.Size(), 0);
  EXPECT_EQ(writer.Write("abc", 3), 3);
  EXPECT_EQ(writer.Size(), 3);
  EXPECT_EQ(writer.Write("def", 3), 3);
  // The file now holds 6 bytes, but the 3 from the earlier call is still reported. Code that needs
  // the current length while writing has to use the position instead.
  EXPECT_EQ(writer.Size(), 3);
  EXPECT_EQ(writer.Tell(), 6);
  writer.Close();
  DiskFile reader;
  ASSERT_EQ(reader.OpenRead("grow.bin"), 1);
  // A new object has nothing remembered and finds the full 6 bytes.
  EXPECT_EQ(reader.Size(), 6);
}

TEST(DiskFileTest, CreateTruncatesAndClearsReadOnly) {
  TempDir temp;
  temp.Write("locked.txt", "old contents");
  const std::string path = temp.path() + "/locked.txt";
  namespace fs = std::filesystem;
  // Takes away write permission from everyone, so Create must first restore it before it can empty
  // the file.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  DiskFile file;
  ASSERT_EQ(file.Create("locked.txt"), 1);
  EXPECT_EQ(file.Write("new", 3), 3);
  EXPECT_TRUE(file.Flush());
  file.Close();
  // The new text is shorter than the old, so any bytes left from before would show up behind it.
  EXPECT_EQ(temp.Read("locked.txt"), "new");
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  // Create does not make missing folders.
  EXPECT_EQ(file.Create("missing-folder\\x.txt"), 0);
}

TEST(DiskFileTest, OpenAppendKeepsContentsAndStartsAtTheEnd) {
  TempDir temp;
  temp.Write("log.txt", "first;");
  DiskFile file;
  ASSERT_EQ(file.OpenAppend("log.txt"), 1);
  // The position is at the end right after opening, before anything is written.
  EXPECT_EQ(file.Tell(), 6);
  EXPECT_EQ(file.Write("second", 6), 6);
  file.Close();
  EXPECT_EQ(temp.Read("log.txt"), "first;second");
  // A missing file is created by OpenAppend, and the end of an empty file is position 0.
  ASSERT_EQ(file.OpenAppend("new.txt"), 1);
  EXPECT_EQ(file.Tell(), 0);
}

}  // namespace
