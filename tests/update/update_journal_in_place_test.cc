// The journal's step for a data pack merged in place: the saved region and the old length are
// kept before the pack is written, and the roll-back (in the run, or at the next start after a
// kill or a power cut) puts the pack back byte for byte, whatever point the write had reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pack/in_place_plan.h"
#include "pack/pack_format.h"
#include "pack/pack_merger.h"
#include "platform/mem_env.h"
#include "support/pack/merge_packs.h"
#include "support/platform/fault_env.h"
#include "update/sealed_line.h"
#include "update/update_fixture.h"
#include "update/update_folders.h"
#include "update/update_journal.h"

namespace {

using Tree = GameFolder::Tree;

constexpr int32_t kBuffer = 4096;
const UpdateJournal::Versions kVersions{125, -1, -1, 125};

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string OldPack() {
  std::vector<PackContent> entries;
  for (uint32_t i = 1; i <= 6; ++i) entries.push_back({i * 10, PlainBytes(i, 6000 + i)});
  return BuildPack(kCodecStore, kPackMagicData, entries);
}

std::string UpdatePack() {
  return BuildPack(kCodecStore, kPackMagicUpdate,
                   {{5, PlainBytes(40, 9000)}, {20, "replaced"}, {70, PlainBytes(41, 300)}});
}

// The entries of OldPack merged with UpdatePack, in a pack of the writer's.
std::string MergedPack() {
  std::vector<PackContent> entries = {{5, PlainBytes(40, 9000)}};
  for (uint32_t i = 1; i <= 6; ++i)
    entries.push_back({i * 10, i == 2 ? "replaced" : PlainBytes(i, 6000 + i)});
  entries.push_back({70, PlainBytes(41, 300)});
  return BuildPack(kCodecStore, kPackMagicUpdate, entries);
}

// The merge in place of UpdatePack into the pack at `path` through `env`, its step kept in
// `journal` first: how far it got.
enum class Reached { kNotKept, kKept, kWritten, kMarked };
Reached MergeWithStep(Env* env, UpdateJournal* journal, const std::string& path,
                      const std::string& update) {
  PackMerger merger(env, kBuffer);
  InPlacePlan plan;
  if (!merger.OpenTarget(path.c_str(), 0) ||
      !merger.LoadUpdate(Bytes(update), static_cast<int64_t>(update.size())) ||
      !merger.PlanInPlace(&plan) ||
      !journal->KeepPackRegion("Patch.dat", plan.savedLength, plan.oldLength))
    return Reached::kNotKept;
  if (!merger.WriteInPlace(plan)) return Reached::kKept;
  return journal->MarkDone() ? Reached::kMarked : Reached::kWritten;
}

class JournalInPlaceTest : public UpdateTest {
 protected:
  void SetUp() override {
    old_ = OldPack();
    update_ = UpdatePack();
    game_.Write("Patch.dat", old_);
    ASSERT_TRUE(folders_.Fix(game_.SystemToolPath()));
    before_ = game_.Snapshot();
  }
  std::string PatchPath() const { return folders_.GameFile("Patch.dat"); }

  UpdateFolders folders_;
  std::string old_;
  std::string update_;
  Tree before_;
};

// A write that fails at any point (each write torn in turn, then every other operation) is put
// back by the run's own roll-back: the game root as it was, the record gone.
TEST_F(JournalInPlaceTest, ARollBackPutsBackAPackWrittenAnyWayFar) {
  for (const bool everyOperation : {false, true}) {
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE((everyOperation ? "operation " : "write ") + std::to_string(k));
      game_.Write("Patch.dat", old_);
      UpdateJournal journal(folders_);
      ASSERT_TRUE(journal.Begin(kVersions, GameFolder::kInstalled));
      FaultEnv env(&env_);
      (everyOperation ? env.failOperationAt : env.failWriteAt) = k;
      const Reached reached = MergeWithStep(&env, &journal, PatchPath(), update_);
      if (reached == Reached::kMarked) {
        EXPECT_TRUE(journal.Commit());
        EXPECT_TRUE(journal.Finish());
        EXPECT_EQ(PackEntries(game_.Read("Patch.dat")), PackEntries(MergedPack()));
        break;
      }
      EXPECT_TRUE(journal.RollBack());
      EXPECT_TRUE(journal.Finish());
      EXPECT_EQ(game_.Snapshot(), before_);
      ASSERT_LT(k, 500);
    }
    EXPECT_GE(k, 5);
  }
}

// The process ends at any point of the write (the pack as a failing write left it), or after it
// with or without its done line: the next start puts the pack back and drops the record.
TEST_F(JournalInPlaceTest, TheNextStartPutsBackAPackOfAKilledUpdate) {
  for (int k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    game_.Write("Patch.dat", old_);
    Reached reached = Reached::kNotKept;
    {
      UpdateJournal journal(folders_);
      ASSERT_TRUE(journal.Begin(kVersions, GameFolder::kInstalled));
      FaultEnv env(&env_);
      env.failWriteAt = k;
      reached = MergeWithStep(&env, &journal, PatchPath(), update_);
      ASSERT_NE(reached, Reached::kNotKept);
    }
    RestartTool();
    EXPECT_EQ(game_.Snapshot(), before_);
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    if (reached == Reached::kMarked) break;
    ASSERT_LT(k, 500);
  }
}

// A record whose done line was never written: the write may have run to its end.
TEST_F(JournalInPlaceTest, AStepWithoutItsDoneLineIsPutBackToo) {
  {
    UpdateJournal journal(folders_);
    ASSERT_TRUE(journal.Begin(kVersions, GameFolder::kInstalled));
    PackMerger merger(&env_, kBuffer);
    InPlacePlan plan;
    ASSERT_TRUE(merger.OpenTarget(PatchPath().c_str(), 0));
    ASSERT_TRUE(merger.LoadUpdate(Bytes(update_), static_cast<int64_t>(update_.size())));
    ASSERT_TRUE(merger.PlanInPlace(&plan));
    ASSERT_TRUE(journal.KeepPackRegion("Patch.dat", plan.savedLength, plan.oldLength));
    ASSERT_TRUE(merger.WriteInPlace(plan));
  }
  ASSERT_NE(game_.Read("Patch.dat"), old_);
  RestartTool();
  EXPECT_EQ(game_.Snapshot(), before_);
}

// The step is refused, and nothing kept, for a pack with a second name, of another length than
// the plan's, or for lengths no merge in place has.
TEST_F(JournalInPlaceTest, TheStepIsRefusedWhereThePackMustNotBeWritten) {
  const auto oldLength = static_cast<int64_t>(old_.size());
  const struct {
    const char* name;
    bool secondName;
    int64_t savedLength;
    int64_t oldLength;
  } cases[] = {
      {"a second name", true, 40, oldLength},
      {"another length", false, 40, oldLength + 1},
      {"more saved than there is", false, oldLength + 1, oldLength},
      {"a pack of 2 GiB", false, 40, int64_t{INT32_MAX} + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateJournal journal(folders_);
    ASSERT_TRUE(journal.Begin(kVersions, GameFolder::kInstalled));
    const std::string other = folders_.GameFile("Other.dat");
    if (c.secondName) {
      ASSERT_TRUE(env_.HardLink(PatchPath().c_str(), other.c_str()));
    }
    EXPECT_FALSE(journal.KeepPackRegion("Patch.dat", c.savedLength, c.oldLength));
    EXPECT_FALSE(game_.Exists("MendwellRecord/0.kept"));
    EXPECT_TRUE(journal.RollBack());
    EXPECT_TRUE(journal.Finish());
    env_.RemoveFile(other.c_str());
    EXPECT_EQ(game_.Snapshot(), before_);
  }
}

// What the next start makes of hand-made region lines: read and acted on when whole, refused
// when their numbers make no sense.
TEST_F(JournalInPlaceTest, RegionLinesAreReadAsTheyWereWritten) {
  const std::string header = "MWJOURNAL3 125 -1 -1 125 124";
  const std::string saved = old_.substr(0, 40);
  std::string grown = "UpdatePK" + old_.substr(8, 32) + old_.substr(40) + "appended";
  const auto size = std::to_string(old_.size());
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool restored;
  } cases[] = {
      {"whole", {header, "R 0 " + size + " 40 Patch.dat", "D 0"}, true},
      {"without its done line", {header, "R 0 " + size + " 40 Patch.dat"}, true},
      {"more saved than the pack had", {header, "R 0 " + size + " 99999999 Patch.dat"}, false},
      {"a slot out of order", {header, "R 1 " + size + " 40 Patch.dat"}, false},
      {"a pack outside the game", {header, "R 0 " + size + " 40 ..\\Patch.dat"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game_.Write("Patch.dat", grown);
    game_.Write("MendwellRecord/0.kept", saved);
    std::string record;
    for (const std::string& line : c.lines) record += SealLine(line);
    game_.Write("MendwellRecord/Journal.txt", record);
    Tree expected = game_.Snapshot();
    RestartTool();
    if (c.restored) {
      expected = before_;
    }
    EXPECT_EQ(game_.Snapshot(), expected);
    EXPECT_EQ(game_.Exists("MendwellRecord"), !c.restored);
    std::filesystem::remove_all(game_.dir().path() + "/MendwellRecord");
  }
}

// The disk dies at any operation from the start of the record on, the power fails, and the next
// start finds what lasted: the pack comes back byte for byte, and no record is left.
TEST(JournalInPlacePowerTest, APowerCutAtAnyPointLeavesTheOldPackAfterTheNextStart) {
  const std::string old = OldPack();
  const std::string update = UpdatePack();
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k));
    MemEnv memory;
    ScopedEnv scoped(&memory);
    ASSERT_TRUE(memory.CreateFolder("game"));
    ASSERT_TRUE(memory.CreateFolder("game\\Tool"));
    {
      auto file = memory.Create("game\\Patch.dat");
      ASSERT_EQ(file->Write(old.data(), static_cast<int32_t>(old.size())),
                static_cast<int32_t>(old.size()));
    }
    UpdateFolders folders;
    ASSERT_TRUE(folders.Fix("C:\\game\\Tool"));
    memory.EnablePowerLossModel();
    Reached reached = Reached::kNotKept;
    {
      FaultEnv env(&memory);
      env.failOperationAt = k;
      env.failFromThere = true;
      ScopedEnv failing(&env);
      UpdateJournal journal(folders);
      if (journal.Begin(kVersions, GameFolder::kInstalled))
        reached = MergeWithStep(&env, &journal, folders.GameFile("Patch.dat"), update);
    }
    memory.CutPower();
    {
      UpdateJournal journal(folders);
      if (journal.Exists()) {
        ASSERT_EQ(journal.Load(), UpdateJournal::LoadResult::kLoaded);
        EXPECT_TRUE(journal.RollBack());
        EXPECT_TRUE(journal.Finish());
      } else {
        journal.ClearLeftovers();
      }
    }
    auto file = memory.OpenRead("game\\Patch.dat");
    ASSERT_NE(file, nullptr);
    std::string after(old.size() + 1, '\0');
    after.resize(static_cast<size_t>(file->Read(after.data(), static_cast<int32_t>(after.size()))));
    EXPECT_TRUE(after == old);
    EXPECT_EQ(memory.FileNames(), std::vector<std::string>{"C:\\game\\Patch.dat"});
    if (reached == Reached::kMarked) break;
    ASSERT_LT(k, 500);
  }
  EXPECT_GE(k, 20);  // the record, the saved bytes and the write took that many operations
}

}  // namespace
