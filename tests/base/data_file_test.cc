#include "base/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/file_source.h"
#include "base/pack_entry_source.h"
#include "support/base/temp_dir.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  DataFileTest() { temp_.Write("data/a.txt", "contents"); }
  // The selection is shared state, and two tests change it. Without this reset a later test would
  // open files under a leftover setting such as kPackOnly.
  ~DataFileTest() override { SelectFileSource(kDiskThenPack); }

  TempDir temp_;
};

TEST_F(DataFileTest, BackslashNamesOpenDiskFiles) {
  // Backslashes work as separators and a leading one does not make the name absolute, so all three
  // spellings reach the same file.
  for (const char* name : {"\\data\\a.txt", "data\\a.txt", "data/a.txt"}) {
    DataFile file;
    ASSERT_EQ(file.Open(name), 1) << name;
    // -1 marks a file that does not come from a pack.
    EXPECT_EQ(file.PackIndex(), -1);
    EXPECT_EQ(file.Size(), 8);
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, 8), 8);
    EXPECT_EQ(std::string(buffer, 8), "contents");
    EXPECT_EQ(file.Seek(2, 0), 2);
    EXPECT_EQ(file.Tell(), 2);
  }
}

TEST_F(DataFileTest, FileSourceDecidesWhereOpenLooks) {
  // No pack source is installed here, so the pack side finds nothing: kPackThenDisk falls through
  // to the disk and kPackOnly fails. The numbers 4 and -1 select no side at all, and the open
  // fails.
  const struct {
    int32_t source;
    int opens;
  } cases[] = {
      {kDiskThenPack, 1}, {kPackThenDisk, 1}, {kDiskOnly, 1}, {kPackOnly, 0}, {4, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SelectFileSource(c.source);
    DataFile file;
    EXPECT_EQ(file.Open("data\\a.txt"), c.opens) << c.source;
  }
}

TEST_F(DataFileTest, ClosedFileReportsNothing) {
  DataFile file;
  EXPECT_EQ(file.Open(nullptr), 0);
  ASSERT_EQ(file.Open("data\\a.txt"), 1);
  EXPECT_EQ(file.Open("data\\missing.txt"), 0);  // an open always starts by closing
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_EQ(file.PackIndex(), -1);
  ASSERT_EQ(file.Open("data\\a.txt"), 1);
  file.Close();
  EXPECT_EQ(file.Tell(), -1);
  // A closed file has size 0 but position -1, so the size alone cannot tell it from an empty file.
  EXPECT_EQ(file.Size(), 0);
}

// A name the system refuses opens nothing; it is never cut to another one.
TEST_F(DataFileTest, OverlongNamesOpenNothing) {
  DataFile file;
  const std::string name = "data\\" + std::string(2000, 'n');
  EXPECT_EQ(file.Open(name.c_str()), 0);
}

// 淺 is 9C 5C and 禱 B6 5C in GBK: their second byte is the byte of '\'.
constexpr char kShallow[] = "\x9C\x5C";
constexpr char kPrayer[] = "\xB6\x5C";

TEST_F(DataFileTest, TheDiskGetsWholeCharactersThePacksTheirByteRule) {
  const std::string gbk = std::string(kShallow) + "\\" + kPrayer + ".txt";
  const struct {
    std::string name;
    std::string onDisk;
    std::string inPacks;
  } cases[] = {
      {"\\data\\a.txt", "\\data/a.txt", "\\data/a.txt"},
      {"data\\a.txt", "data/a.txt", "data/a.txt"},
      {gbk, std::string(kShallow) + "/" + kPrayer + ".txt", "\x9C//\xB6/.txt"},
      {"\\" + gbk, "\\" + std::string(kShallow) + "/" + kPrayer + ".txt", "\\\x9C//\xB6/.txt"},
      // A lead byte without its trail byte is a byte of its own.
      {"\x9C", "\x9C", "\x9C"},
      {"\x81\x30\\a", "\x81\x30/a", "\x81\x30/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataFile::DiskLookupName(c.name.c_str()), c.onDisk) << c.name;
    EXPECT_EQ(DataFile::PackLookupName(c.name.c_str()), c.inPacks) << c.name;
  }
}

TEST_F(DataFileTest, NamesOfGbkCharactersEndingInABackslashByteOpen) {
  temp_.Write("\xE6\xB7\xBA/\xE7\xA6\xB1.txt", "prayer");  // 淺/禱.txt
  for (const std::string& name : {std::string(kShallow) + "\\" + kPrayer + ".txt",
                                  "\\" + std::string(kShallow) + "\\" + kPrayer + ".txt"}) {
    DataFile file;
    ASSERT_EQ(file.Open(name.c_str()), 1) << name;
    char buffer[6];
    EXPECT_EQ(file.Read(buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "prayer");
  }
}

TEST_F(DataFileTest, LongNamesTheSystemTakesOpenWhole) {
  std::string folder;
  std::string name;
  for (int i = 0; i < 8; ++i) {
    folder += std::string(200, static_cast<char>('a' + i)) + "/";
    name += std::string(200, static_cast<char>('a' + i)) + "\\";
  }
  temp_.Write(folder + "long.txt", "long");
  name += "long.txt";
  ASSERT_GT(name.size(), 1024u);
  DataFile file;
  ASSERT_EQ(file.Open(name.c_str()), 1);
  EXPECT_EQ(file.Size(), 4);
}

// A pack side that holds one entry, "entry", of 10 bytes '0' to '9' in slot 2, and counts how
// often DataFile asked for its lock.
class OneEntrySource final : public PackEntrySource {
 public:
  OneEntrySource() { InstallPackEntrySource(this); }
  ~OneEntrySource() { RemovePackEntrySource(this); }

  LockSection& Lock() override {
    ++locks;
    return lock_;
  }
  int OpenEntry(PackEntryCursor& cursor, const char* name) override {
    // Noted before the comparison, so that a refused name can be checked too.
    lastName = name;
    if (lastName != "entry") return 0;
    cursor.packIndex = 2;
    cursor.entryLength = 10;
    cursor.position = 0;
    return 1;
  }
  int32_t ReadEntry(PackEntryCursor& cursor, void* buffer, int32_t n) override {
    // Limits the read to what is left of the entry: at position 8 of 10, a request for 4 bytes
    // yields 2.
    n = std::min<int32_t>(n, static_cast<int32_t>(cursor.entryLength - cursor.position));
    // Each byte is the digit of its own offset, so the text read shows where the reading began.
    for (int32_t i = 0; i < n; ++i)
      static_cast<char*>(buffer)[i] = static_cast<char>('0' + cursor.position++);
    return n;
  }
  // The origin is ignored and the offset counts from the start, which is enough for the seek from
  // the start made below.
  int32_t SeekEntry(PackEntryCursor& cursor, int32_t offset, int) override {
    cursor.position = static_cast<uint32_t>(offset);
    return offset;
  }
  int SaveEntry(PackEntryCursor&, DiskFile&, const char* path) override {
    savedTo = path;
    return 1;
  }

  int locks = 0;
  std::string lastName;
  std::string savedTo;

 private:
  LockSection lock_;
};

TEST_F(DataFileTest, PackEntriesComeFromTheInstalledSourceUnderItsLock) {
  SelectFileSource(kPackOnly);
  // Declared outside the inner block so that it outlives the source and can be tried after the
  // source is removed.
  DataFile file;
  EXPECT_EQ(file.Open("entry"), 0);  // no source installed
  {
    OneEntrySource source;
    // The source refuses this name, but lastName shows that the backslash was already turned into
    // a slash before it was asked.
    ASSERT_EQ(file.Open("dir\\entry"), 0);
    EXPECT_EQ(source.lastName, "dir/entry");
    ASSERT_EQ(file.Open("entry"), 1);
    EXPECT_EQ(file.PackIndex(), 2);
    EXPECT_EQ(file.Size(), 10);
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.Seek(8, 0), 8);
    EXPECT_EQ(file.Tell(), 8);
    EXPECT_EQ(file.Read(buffer, 4), 2);
    EXPECT_EQ(source.locks, 5);  // two opens, two reads, one seek; Tell and Size need none
    EXPECT_EQ(file.SaveToDisk("out.bin"), 1);
    EXPECT_EQ(source.savedTo, "out.bin");
    EXPECT_EQ(source.locks, 5);  // the source locks block by block itself
  }
  // Once the source is gone, its entry can no longer be read.
  char byte = 0;
  // The file was not closed, yet reading and saving both report 0 without an installed source.
  EXPECT_EQ(file.Read(&byte, 1), 0);
  EXPECT_EQ(file.SaveToDisk("out.bin"), 0);
  file.Close();
  EXPECT_EQ(file.PackIndex(), -1);
}

}  // namespace
