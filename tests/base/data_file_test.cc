#include "base/data_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/file_source.h"
#include "support/base/temp_dir.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  DataFileTest() { temp_.Write("data/a.txt", "contents"); }
  ~DataFileTest() override { SelectFileSource(kDiskThenPack); }

  TempDir temp_;
};

TEST_F(DataFileTest, BackslashNamesOpenDiskFiles) {
  for (const char* name : {"\\data\\a.txt", "data\\a.txt", "data/a.txt"}) {
    DataFile file;
    ASSERT_EQ(file.Open(name), 1) << name;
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
  const struct {
    int32_t source;
    int opens;
  } cases[] = {{kDiskThenPack, 1}, {kPackThenDisk, 1}, {kDiskOnly, 1}, {kPackOnly, 0}, {4, 0}, {-1, 0}};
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
  EXPECT_EQ(file.Size(), 0);
}

TEST_F(DataFileTest, OverlongNamesAreCut) {
  DataFile file;
  const std::string name = "data\\" + std::string(2000, 'n');
  EXPECT_EQ(file.Open(name.c_str()), 0);
}

}  // namespace
