#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pack/pack_format.h"
#include "pack/pack_merger.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"
#include "support/platform/child_process.h"
#include "support/platform/fault_env.h"

namespace {

// The merges run with a copy buffer of kBuffer bytes, so that the new pack goes out in many
// writes: a target of ten entries, and an update that replaces some entries, adds others and
// brings one larger than the buffer (written straight through).
constexpr int32_t kBuffer = 16 * 1024;

class MergeCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<PackContent> targetEntries;
    for (uint32_t i = 1; i <= 10; ++i)
      targetEntries.push_back({i * 10, PlainBytes(i, 25000 + i * 1000)});
    oldPack_ = BuildPack(kCodecStore, kPackMagicData, targetEntries);
    update_ = BuildPack(
        kCodecStore, kPackMagicUpdate,
        {{20, "replaced"}, {55, PlainBytes(99, 70000)}, {70, PlainBytes(98, 300)}, {200, "added"}});
    ASSERT_FALSE(oldPack_.empty());
    ASSERT_FALSE(update_.empty());
    dir_.Write("ref/Patch.dat", oldPack_);
    std::filesystem::current_path("ref");
    ASSERT_TRUE(MergeInto(Env::Default(), "Patch.dat", update_, nullptr, kBuffer));
    std::filesystem::current_path("..");
    newPack_ = dir_.Read("ref/Patch.dat");
    ASSERT_NE(newPack_, oldPack_);
  }

  // The target is the old pack and nothing else is left in the folder.
  void ExpectUntouched() {
    EXPECT_TRUE(dir_.Read("Patch.dat") == oldPack_);
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"Patch.dat", "ref"}));
  }

  TempDir dir_;
  std::string oldPack_;
  std::string update_;
  std::string newPack_;
};

TEST_F(MergeCrashTest, FailedWriteAtAnyPointLeavesTheOldPack) {
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    dir_.Write("Patch.dat", oldPack_);
    FaultEnv env;
    env.failWriteAt = k;
    if (MergeInto(&env, "Patch.dat", update_, nullptr, kBuffer)) {
      EXPECT_EQ(env.writes, k - 1);
      EXPECT_TRUE(dir_.Read("Patch.dat") == newPack_);
      break;
    }
    ExpectUntouched();
    ASSERT_LT(k, 100);
  }
  EXPECT_GE(k, 15);  // the write phase really spanned many writes
}

TEST_F(MergeCrashTest, FailedReadAtAnyPointLeavesTheOldPack) {
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("read " + std::to_string(k));
    dir_.Write("Patch.dat", oldPack_);
    FaultEnv env;
    env.failReadAt = k;
    if (MergeInto(&env, "Patch.dat", update_, nullptr, kBuffer)) {
      EXPECT_TRUE(dir_.Read("Patch.dat") == newPack_);
      break;
    }
    ExpectUntouched();
    ASSERT_LT(k, 200);
  }
  EXPECT_GE(k, 15);
}

// A merger on "Patch.dat" with the update taken, ready to write.
bool PrepareMerge(PackMerger* merger, const std::string& update) {
  return merger->OpenTarget("Patch.dat", 0) &&
         merger->LoadUpdate(reinterpret_cast<const uint8_t*>(update.data()),
                            static_cast<int64_t>(update.size()));
}

// Runs the merge in a child with slowed writes and kills it at a random moment of its write
// phase: the target must be the old or the new pack, whole.
TEST_F(MergeCrashTest, KilledMergeLeavesTheOldOrTheNewPack) {
  constexpr int kDelayMs = 1;
  // How long the write phase takes, from the same merge in the reference folder.
  dir_.Write("ref/Patch.dat", oldPack_);
  std::filesystem::current_path("ref");
  std::chrono::microseconds span{};
  {
    FaultEnv slow;
    slow.writeDelayMs = kDelayMs;
    PackMerger merger(&slow, kBuffer);
    ASSERT_TRUE(PrepareMerge(&merger, update_));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(merger.WriteMerged());
    span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 started);
  }
  std::filesystem::current_path("..");

  int sawOld = 0;
  int sawNew = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    dir_.Write("Patch.dat", oldPack_);
    std::mt19937 random(seed);
    const auto killAfter = std::chrono::microseconds(random() % (span.count() * 5 / 4 + 1));
    FaultEnv env;
    env.writeDelayMs = kDelayMs;
    PackMerger merger(&env, kBuffer);
    ASSERT_TRUE(RunAndKillChild([&] { return PrepareMerge(&merger, update_); },
                                [&] { merger.WriteMerged(); }, killAfter));
    const std::string result = dir_.Read("Patch.dat");
    EXPECT_TRUE(result == oldPack_ || result == newPack_);
    sawOld += result == oldPack_;
    sawNew += result == newPack_;
  }
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}

}  // namespace
