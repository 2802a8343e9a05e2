/*
 * Checks how a pack merge picks between writing a whole new pack, changing the old one in place
 * and giving up for lack of room. Choose is tested on hand-made inputs and on inputs that FromPlan
 * derives from a plan, and AskedBy on the ini setting that requests the in-place way. The full
 * rewrite wins when it fits and in place was not asked for; in place must also pass limits on
 * links, data offset and unused bytes.
 */
#include "update/merge_mode_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ini_file.h"
#include "support/base/temp_dir.h"

namespace {

using Mode = MergeModeChoice::Mode;

// A merge of a 1000-byte "Patch.dat" that a full rewrite needs 1200 bytes for and in place 300,
// with 100 unused bytes after it, on a disk of `free` bytes.
MergeModeChoice::Inputs Typical(int64_t free) {
  MergeModeChoice::Inputs inputs;
  inputs.freeSpace = free;
  inputs.fullRewriteBytes = 1200;
  inputs.inPlaceBytes = 300;
  inputs.linkCount = 1;
  inputs.dataStart = 1000;
  inputs.unusedBytes = 100;
  // A quarter of this is 320, the most unused bytes the in-place way tolerates in the cases below.
  inputs.newLength = 1280;
  return inputs;
}

TEST(MergeModeChoiceTest, TheFullRewriteUnlessRoomOrTheGameAsksOtherwise) {
  const struct {
    const char* name;
    MergeModeChoice::Inputs inputs;
    Mode mode;
  } cases[] = {
      {"room for both", Typical(5000), Mode::kFullRewrite},
      {"room for the full rewrite exactly", Typical(1200), Mode::kFullRewrite},
      {"a disk that will not tell", Typical(-1), Mode::kFullRewrite},
      {"room only in place", Typical(1199), Mode::kInPlace},
      {"room in place exactly", Typical(300), Mode::kInPlace},
      {"room for neither", Typical(299), Mode::kNoRoom},
      {"asked, with room for both",
       [] {
         auto inputs = Typical(5000);
         inputs.asked = true;
         return inputs;
       }(),
       Mode::kInPlace},
      {"asked, a disk that will not tell",
       [] {
         // Free space of -1 means unknown and counts as enough, so the request decides as it would
         // on a roomy disk.
         auto inputs = Typical(-1);
         inputs.asked = true;
         return inputs;
       }(),
       Mode::kInPlace},
      {"asked, but a second name",
       [] {
         auto inputs = Typical(5000);
         inputs.asked = true;
         // A second link rules out in place, so the request is dropped for the full rewrite, which
         // fits in 5000.
         inputs.linkCount = 2;
         return inputs;
       }(),
       Mode::kFullRewrite},
      {"short of room, a second name",
       [] {
         // 1000 is below the 1200 of a full rewrite but above the 300 of in place, so the link
         // count alone causes the refusal.
         auto inputs = Typical(1000);
         inputs.linkCount = 2;
         return inputs;
       }(),
       Mode::kNoRoom},
      {"short of room, names not told",
       [] {
         auto inputs = Typical(1000);
         inputs.linkCount = -1;
         return inputs;
       }(),
       Mode::kNoRoom},
      {"asked, data would start at 2 GiB",
       [] {
         auto inputs = Typical(5000);
         inputs.asked = true;
         // Widened before adding, since INT32_MAX + 1 would overflow an int; the sum is one past
         // the last offset accepted.
         inputs.dataStart = int64_t{INT32_MAX} + 1;
         return inputs;
       }(),
       Mode::kFullRewrite},
      {"short of room, data starts at the last offset readers reach",
       [] {
         auto inputs = Typical(1000);
         inputs.dataStart = INT32_MAX;
         return inputs;
       }(),
       Mode::kInPlace},
      {"short of room, no plan",
       [] {
         auto inputs = Typical(1000);
         inputs.dataStart = -1;
         return inputs;
       }(),
       Mode::kNoRoom},
      {"asked, a quarter unused",
       [] {
         auto inputs = Typical(5000);
         inputs.asked = true;
         inputs.unusedBytes = 320;
         return inputs;
       }(),
       Mode::kInPlace},
      {"asked, more than a quarter unused",
       [] {
         auto inputs = Typical(5000);
         inputs.asked = true;
         // 321 * 4 = 1284 exceeds the new length of 1280, while 320 * 4 just equals it.
         inputs.unusedBytes = 321;
         return inputs;
       }(),
       Mode::kFullRewrite},
      {"short of room, more than a quarter unused",
       [] {
         auto inputs = Typical(1000);
         inputs.unusedBytes = 321;
         return inputs;
       }(),
       Mode::kNoRoom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeModeChoice::Choose(c.inputs), c.mode);
  }
}

// The figures of a real plan: a merge that appends 4,000 bytes to a pack of 10,000 whose index
// grows over 52 bytes, on a disk with room for it but not for a second pack.
TEST(MergeModeChoiceTest, APlanGivesTheRoomInPlaceNeeds) {
  InPlacePlan plan;
  plan.oldLength = 10000;
  plan.savedLength = 52;
  plan.appendBytes = 4000;
  // Appending starts at the old end, so this equals oldLength and newLength is 10000 + 4000; the
  // 3000 unused bytes stay under a quarter, 3500.
  plan.dataStart = 10000;
  plan.newLength = 14000;
  plan.unusedBytes = 3000;
  plan.linkCount = 1;
  const struct {
    const char* name;
    bool planned;
    int64_t free;
    Mode mode;
  } cases[] = {
      {"room for the appended bytes, the saved region and the root files", true, 4152,
       Mode::kInPlace},
      {"a byte short", true, 4151, Mode::kNoRoom},
      {"no plan", false, 9000, Mode::kNoRoom},
      {"room for a second pack", true, 14200, Mode::kFullRewrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 100 covers the root files: 4000 + 52 + 100 = 4152 in place, against 14200 for a full
    // rewrite.
    const MergeModeChoice::Inputs inputs =
        MergeModeChoice::FromPlan(plan, c.planned, c.free, 14200, 100, false);
    // Holds without a plan too, so in that case 9000 free would be enough and the refusal comes
    // from the planned flag.
    EXPECT_EQ(inputs.inPlaceBytes, 4152);
    EXPECT_EQ(MergeModeChoice::Choose(inputs), c.mode);
  }
}

TEST(MergeModeChoiceTest, UpdateIniAsksWithOneInItsConfigSection) {
  TempDir dir;
  // Only the value 1 under [Config] counts as asking; 0, 2, an absent key or another section do
  // not.
  const struct {
    const char* text;
    bool asked;
  } cases[] = {
      {"[Config]\r\nUpdateApp=Updater.exe\r\nMergeInPlace=1\r\n", true},
      {"[Config]\r\nMergeInPlace=0\r\n", false},
      {"[Config]\r\nMergeInPlace=2\r\n", false},
      {"[Config]\r\nUpdateApp=Updater.exe\r\n", false},
      {"[Other]\r\nMergeInPlace=1\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    dir.Write("Update.Ini", c.text);
    IniFile ini;
    ASSERT_NE(ini.LoadDiskFile("Update.Ini"), 0);
    EXPECT_EQ(MergeModeChoice::AskedBy(ini), c.asked);
  }
}

}  // namespace
