/*
 * Opens small store-codec packs through PackList and checks slot use, lookup order, the version
 * check, the list file and which list is current. A lookup walks the packs in opening order and
 * returns the slot index, or -1 when no pack has the name. Construction and destruction change the
 * current list that DataFile reads through, and LoadListFile changes the work folder, so some
 * tests depend on process-wide state and the order in which it is changed. The recorded debug
 * lines show which opens were attempted and how they ended.
 */
#include "pack/pack_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/paths.h"
#include "base/text_utils.h"
#include "pack/pack_writer.h"
#include "support/base/recording_ui.h"
#include "support/base/temp_dir.h"

namespace {

class PackListTest : public ::testing::Test {
 protected:
  void WritePack(const char* path,
                 const std::vector<std::pair<std::string, std::string>>& entries) {
    // The store codec keeps the contents independent of any compression library. A failed ASSERT
    // here returns from this helper alone; the calling test goes on.
    PackWriter writer(kCodecStore);
    for (const auto& [name, plain] : entries) writer.AddBytes(name, plain);
    std::string error;
    ASSERT_EQ(writer.Write(path, &error), 1) << error;
  }

  TempDir dir_;
  RecordingUi ui_{true};
};

TEST_F(PackListTest, FailedOpenKeepsTheCountAndTheSlot) {
  PackList list;
  dir_.Write("junk.dat", "not a pack at all");
  WritePack("a.dat", {{"a.txt", "A"}});
  EXPECT_EQ(list.OpenPack("junk.dat", 0), 0);
  EXPECT_EQ(list.OpenPack("missing.dat", 0), 0);
  EXPECT_EQ(list.Count(), 0);
  // After two failures the first good pack still lands in slot 0.
  ASSERT_EQ(list.OpenPack("a.dat", 0), 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Slot(0).IsOpen());
  EXPECT_EQ(ui_.debugLines, (std::vector<std::string>{"PakList Open : junk.dat ... Fail",
                                                      "PakList Open : missing.dat ... Fail",
                                                      "PakList Open : a.dat ... Ok"}));
}

TEST_F(PackListTest, FirstPackInOpeningOrderWins) {
  WritePack("first.dat", {{"a.txt", "first"}});
  WritePack("second.dat", {{"b.txt", "b"}, {"a.txt", "second!"}});
  PackList list;
  ASSERT_EQ(list.OpenPack("first.dat", 0), 1);
  ASSERT_EQ(list.OpenPack("second.dat", 0), 1);
  uint32_t offset = 0;
  uint32_t length = 0;
  // Both packs hold a.txt; length 5 is that of "first", while "second!" would give 7. A hit also
  // moves Current to the slot that answered.
  EXPECT_EQ(list.Find("a.txt", &offset, &length), 0);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(list.Current(), 0);
  EXPECT_EQ(list.Find("B.TXT", &offset, &length), 1);
  EXPECT_EQ(list.Current(), 1);
  offset = length = 3;
  EXPECT_EQ(list.Find("", &offset, &length), -1);
  EXPECT_EQ(list.Find("none.txt", &offset, &length), -1);
  EXPECT_EQ(offset, 3u);
  EXPECT_EQ(length, 3u);
}

TEST_F(PackListTest, VersionEntryMustBePresent) {
  WritePack("plain.dat", {{"a.txt", "A"}});
  WritePack("versioned.dat", {{"125.ver", "x"}});
  PackList list;
  ui_.debugLines.clear();
  // A nonzero version asks for an entry named after it, here "125.ver", and a pack without it is
  // closed again. The tests that pass 0 open packs without such an entry. This refusal writes no
  // debug line, unlike a file that cannot be opened.
  EXPECT_EQ(list.OpenPack("plain.dat", 125), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Slot(0).IsOpen());
  EXPECT_TRUE(ui_.debugLines.empty());
  EXPECT_EQ(list.OpenPack("versioned.dat", 124), 0);
  EXPECT_EQ(list.OpenPack("versioned.dat", 125), 1);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(PackListTest, ThirtyThirdPackIsRefused) {
  WritePack("a.dat", {{"a.txt", "A"}});
  PackList list;
  // The same file may fill several slots, since each slot opens it for itself. Slot 31 is the last
  // of the 32.
  for (int i = 0; i < PackList::kMaxPacks; ++i) ASSERT_EQ(list.OpenPack("a.dat", 0), 1);
  EXPECT_EQ(list.OpenPack("a.dat", 0), 0);
  EXPECT_EQ(list.Count(), PackList::kMaxPacks);
  list.CloseAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Slot(31).IsOpen());
}

TEST_F(PackListTest, LatestConstructedListIsCurrentUntilItIsDestroyed) {
  WritePack("a.dat", {{"a.txt", "A"}});
  // With packs as the only source, a DataFile cannot fall back to a file on disk, so its result
  // below depends on the current list alone.
  SelectFileSource(kPackOnly);
  PackList outer;
  ASSERT_EQ(outer.OpenPack("a.dat", 0), 1);
  EXPECT_EQ(CurrentPackList(), &outer);
  {
    PackList inner;
    EXPECT_EQ(CurrentPackList(), &inner);
  }
  // Destroying the current list does not bring the previous one back: outer still has a.dat open,
  // yet a.txt can no longer be reached through DataFile.
  EXPECT_EQ(CurrentPackList(), nullptr);
  DataFile file;
  EXPECT_EQ(file.Open("a.txt"), 0);
  {
    // Destroying a list that is no longer current leaves the current one alone.
    auto earlier = std::make_unique<PackList>();
    PackList later;
    // Scope exit would destroy the later list first, so the earlier one sits in a unique_ptr that
    // can be reset out of order.
    earlier.reset();
    EXPECT_EQ(CurrentPackList(), &later);
  }
}

TEST_F(PackListTest, ListFileOpensNumberedPacksUnderItsWorkFolder) {
  // The work folder goes in front of a looked-up name with its backslash.
  dir_.Write("Sub/other.txt", "");
  for (const char* name : {"one", "three", "four"}) {
    PackWriter writer(kCodecStore);
    // The key is hashed from the finished lookup text, such as "sub\one.txt" in small letters,
    // because the lookups below run with Sub as the work folder.
    writer.AddKeyed(PackNameHash(("sub\\" + std::string(name) + ".txt").c_str()), name, name);
    std::string error;
    const std::string pack = std::string("Sub/") + name + ".dat";
    ASSERT_EQ(writer.Write(pack.c_str(), &error), 1) << error;
  }
  dir_.Write(
      "list.ini",
      "[Package]\r\nPath=Sub\r\n0=one.dat\r\n1=missing.dat\r\n2=three.dat\r\n4=four.dat\r\n");
  PackList list;
  ui_.debugLines.clear();
  // Numbers are read from 0 until one is absent. Number 3 is absent, so four.dat is not tried. The
  // missing pack at 1 still uses up its slot, which keeps three.dat at index 2 and makes the count
  // 3.
  ASSERT_EQ(list.LoadListFile("list.ini"), 1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_FALSE(list.Slot(1).IsOpen());
  EXPECT_EQ(ui_.debugLines, (std::vector<std::string>{"PakList Open : one.dat ... Ok",
                                                      "PakList Open : missing.dat ... Fail",
                                                      "PakList Open : three.dat ... Ok"}));
  uint32_t offset = 0;
  uint32_t length = 0;
  EXPECT_EQ(list.Find("three.txt", &offset, &length), 2);
  EXPECT_EQ(list.Find("four.txt", &offset, &length), -1);
  // LoadListFile leaves Sub as the work folder; without this reset it would change the keys that
  // later tests in the process look up.
  ChangeWorkFolder("");
}

TEST_F(PackListTest, ListFileWithoutPathOrMissingIsRefused) {
  WritePack("a.dat", {{"a.txt", "A"}});
  dir_.Write("nopath.ini", "[Package]\r\n0=a.dat\r\n");
  PackList list;
  ASSERT_EQ(list.OpenPack("a.dat", 0), 1);
  // Both refusals happen without closing what was open, so the count stays 1.
  EXPECT_EQ(list.LoadListFile("nopath.ini"), 0);
  EXPECT_EQ(list.LoadListFile("missing.ini"), 0);
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
