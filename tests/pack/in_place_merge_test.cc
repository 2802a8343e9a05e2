#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "pack/in_place_plan.h"
#include "pack/in_place_undo.h"
#include "pack/pack_file.h"
#include "pack/pack_format.h"
#include "pack/pack_merger.h"
#include "platform/env_wrapper.h"
#include "platform/mem_env.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"
#include "support/platform/child_process.h"
#include "support/platform/fault_env.h"

namespace {

// Small copy buffers spread a merge over many writes.
constexpr int32_t kBuffer = 16 * 1024;

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::vector<PackContent> Numbered(uint32_t count, uint32_t step, size_t size) {
  std::vector<PackContent> entries;
  for (uint32_t i = 1; i <= count; ++i) entries.push_back({i * step, PlainBytes(i, size + i)});
  return entries;
}

// The index of a pack image in file order.
std::vector<PackIndexEntry> IndexOf(const std::string& image) {
  std::vector<PackIndexEntry> index;
  const uint32_t count = LoadLE32(Bytes(image) + 8);
  for (uint32_t i = 0; i < count; ++i)
    index.push_back(LoadPackIndexEntry(Bytes(image) + kPackHeaderSize + i * kPackIndexEntrySize));
  return index;
}

// What the full merge of `update` into `target` gives, made in a folder of its own.
std::string FullMerge(const std::string& target, const std::string& update) {
  TempDir dir;
  dir.Write("Patch.dat", target);
  EXPECT_TRUE(MergeInto(Env::Default(), "Patch.dat", update, nullptr, kBuffer));
  return dir.Read("Patch.dat");
}

// "Patch.dat" rewritten by WriteCompacted.
bool Compact(const char* path) {
  PackMerger merger;
  return merger.OpenTarget(path, 0) && merger.WriteCompacted();
}

struct Progress {
  static void Record(void* context, uint32_t done, uint32_t total) {
    static_cast<Progress*>(context)->calls.push_back({done, total});
  }
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

class InPlaceMergeTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

// Each case: the result reads as the full merge's entries, every byte past the saved region of the
// old file is still there, the plan's figures are those of the file written, the index is
// sorted, the progress counts 1..n of n, and compacting the result gives the full merge's bytes.
TEST_F(InPlaceMergeTest, ResultReadsAsTheFullMergeAndCompactsToItsBytes) {
  std::vector<PackContent> withEmpty = Numbered(4, 10, 3000);
  withEmpty.push_back({25, ""});
  const struct {
    const char* name;
    std::vector<PackContent> target;
    std::vector<PackContent> update;
    uint32_t moved;   // kept entries moved out of the new index's way
    bool indexGrows;  // the new index reaches past the old end
  } cases[] = {
      {"replace, add, bigger than the buffer",
       Numbered(10, 10, 25000),
       {{20, "replaced"}, {55, PlainBytes(99, 70000)}, {70, PlainBytes(98, 300)}, {200, "added"}},
       1,
       false},
      {"many additions cover the first kept entries", Numbered(3, 1000, 200), Numbered(30, 7, 10),
       2, false},
      {"an empty target grows by its index first", {}, Numbered(40, 3, 5), 0, true},
      {"a kept entry of length 0 is dropped", withEmpty, {{30, "new thirty"}}, 0, false},
      {"an added entry of length 0 stays", Numbered(3, 10, 500), {{15, ""}, {20, "x"}}, 1, false},
      {"everything replaced", Numbered(3, 10, 500), Numbered(3, 10, 700), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = BuildPack(kCodecStore, kPackMagicData, c.target);
    const std::string update = BuildPack(kCodecStore, kPackMagicUpdate, c.update);
    ASSERT_FALSE(old.empty());
    ASSERT_FALSE(update.empty());
    const std::string full = FullMerge(old, update);
    dir_.Write("Patch.dat", old);

    PackMerger merger(Env::Default(), kBuffer);
    Progress progress;
    merger.SetProgressCallback(&Progress::Record, &progress);
    InPlacePlan plan;
    ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
    ASSERT_TRUE(merger.LoadUpdate(Bytes(update), static_cast<int64_t>(update.size())));
    ASSERT_TRUE(merger.PlanInPlace(&plan));
    EXPECT_EQ(dir_.Read("Patch.dat"), old);  // planning writes nothing
    ASSERT_TRUE(merger.WriteInPlace(plan));
    const std::string result = dir_.Read("Patch.dat");

    EXPECT_TRUE(plan.changes);
    EXPECT_EQ(plan.oldLength, static_cast<int64_t>(old.size()));
    EXPECT_EQ(plan.newLength, static_cast<int64_t>(result.size()));
    EXPECT_EQ(plan.appendBytes, plan.newLength - plan.oldLength);
    EXPECT_EQ(plan.headLength, kPackHeaderSize + 12 * static_cast<int64_t>(IndexOf(full).size()));
    EXPECT_EQ(plan.savedLength, std::min(plan.headLength, plan.oldLength));
    EXPECT_EQ(plan.dataStart, std::max(plan.headLength, plan.oldLength));
    EXPECT_EQ(plan.movedEntries, c.moved);
    EXPECT_EQ(plan.headLength > plan.oldLength, c.indexGrows);
    EXPECT_EQ(plan.linkCount, 1);
    EXPECT_EQ(plan.unusedBytes, UnusedBytes(result));
    EXPECT_EQ(result.substr(static_cast<size_t>(plan.savedLength), old.size() - plan.savedLength),
              old.substr(static_cast<size_t>(plan.savedLength)));
    EXPECT_EQ(result.substr(0, 8), "UpdatePK");
    EXPECT_EQ(LoadLE32(Bytes(result) + 12), LoadLE32(Bytes(full) + 12));
    EXPECT_EQ(PackEntries(result), PackEntries(full));
    const std::vector<PackIndexEntry> index = IndexOf(result);
    EXPECT_TRUE(std::is_sorted(index.begin(), index.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    PackFile reader;
    EXPECT_EQ(reader.Open("Patch.dat"), 1);
    reader.Close();

    ASSERT_FALSE(progress.calls.empty());
    const auto n = static_cast<uint32_t>(index.size());
    for (size_t k = 0; k < progress.calls.size(); ++k)
      EXPECT_EQ(progress.calls[k], std::make_pair(static_cast<uint32_t>(k + 1), n));
    EXPECT_EQ(progress.calls.size(), n);

    ASSERT_TRUE(Compact("Patch.dat"));
    EXPECT_TRUE(dir_.Read("Patch.dat") == full);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Patch.dat"});
  }
}

TEST_F(InPlaceMergeTest, AnUpdateWithoutEntriesChangesNothing) {
  const std::string old = BuildPack(kCodecStore, kPackMagicData, Numbered(3, 10, 100));
  dir_.Write("Patch.dat", old);
  InPlacePlan plan;
  ASSERT_TRUE(MergeInPlaceInto(Env::Default(), "Patch.dat",
                               BuildPack(kCodecStore, kPackMagicUpdate, {}), kBuffer, &plan));
  EXPECT_FALSE(plan.changes);
  EXPECT_EQ(plan.savedLength, 0);
  EXPECT_EQ(plan.appendBytes, 0);
  EXPECT_EQ(dir_.Read("Patch.dat"), old);
}

// A pack the writer made, its index out of key order, its magic "DATAPACK", an entry of length 0
// and a gap: compacted, it is the writer's pack of the same entries under "UpdatePK".
TEST_F(InPlaceMergeTest, CompactKeepsEveryEntryInTheCanonicalLayout) {
  const std::vector<PackContent> entries = {
      {30, PlainBytes(3, 70000)}, {10, ""}, {20, "twenty"}, {5, PlainBytes(4, 10)}};
  std::string pack = BuildPack(kCodecStore, kPackMagicData, entries);
  // The first two index records swapped, and bytes no entry uses at the end.
  std::string first = pack.substr(16, 12);
  pack.replace(16, 12, pack.substr(28, 12));
  pack.replace(28, 12, first);
  pack += "gap";
  dir_.Write("Patch.dat", pack);
  ASSERT_TRUE(Compact("Patch.dat"));
  EXPECT_TRUE(dir_.Read("Patch.dat") == BuildPack(kCodecStore, kPackMagicUpdate, entries));
  PackMerger merger;
  ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
  const std::string update = BuildPack(kCodecStore, kPackMagicUpdate, {{7, "x"}});
  ASSERT_TRUE(merger.LoadUpdate(Bytes(update), static_cast<int64_t>(update.size())));
  EXPECT_FALSE(merger.WriteCompacted());  // only with nothing taken
}

// Merge after merge in place, then one compaction: the bytes of the same merges done in full.
TEST_F(InPlaceMergeTest, RepeatedMergesInPlaceCompactToTheFullMerges) {
  const std::string old = BuildPack(kCodecStore, kPackMagicData, Numbered(8, 10, 9000));
  std::string full = old;
  dir_.Write("Patch.dat", old);
  int64_t unused = 0;
  for (uint32_t round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string update = BuildPack(
        kCodecStore, kPackMagicUpdate,
        {{round * 10, PlainBytes(round + 50, 4000 * round)}, {1000 + round, "new"}, {15, "again"}});
    full = FullMerge(full, update);
    InPlacePlan plan;
    ASSERT_TRUE(MergeInPlaceInto(Env::Default(), "Patch.dat", update, kBuffer, &plan));
    EXPECT_GT(plan.unusedBytes, unused);  // replaced forms pile up
    unused = plan.unusedBytes;
    EXPECT_EQ(PackEntries(dir_.Read("Patch.dat")), PackEntries(full));
  }
  ASSERT_TRUE(Compact("Patch.dat"));
  EXPECT_TRUE(dir_.Read("Patch.dat") == full);
  EXPECT_EQ(UnusedBytes(full), 0);
}

TEST_F(InPlaceMergeTest, ATargetWithAnotherNameIsNotWrittenInPlace) {
  const std::string old = BuildPack(kCodecStore, kPackMagicData, Numbered(3, 10, 100));
  MemEnv memory;
  {
    auto file = memory.Create("Patch.dat");
    ASSERT_EQ(file->Write(old.data(), static_cast<int32_t>(old.size())),
              static_cast<int32_t>(old.size()));
  }
  ASSERT_TRUE(memory.HardLink("Patch.dat", "Other.dat"));
  InPlacePlan plan;
  EXPECT_FALSE(MergeInPlaceInto(
      &memory, "Patch.dat", BuildPack(kCodecStore, kPackMagicUpdate, {{5, "x"}}), kBuffer, &plan));
  EXPECT_EQ(plan.linkCount, 2);
  auto reader = memory.OpenRead("Other.dat");
  std::string after(old.size() + 1, '\0');
  EXPECT_EQ(reader->Read(after.data(), static_cast<int32_t>(after.size())),
            static_cast<int32_t>(old.size()));
  after.resize(old.size());
  EXPECT_TRUE(after == old);
}

// Records the writes (where they begin) and flushes of the files it opens for writing.
class WriteOrderEnv final : public EnvWrapper {
 public:
  struct Event {
    bool flush;
    int64_t offset;
  };
  WriteOrderEnv() : EnvWrapper(Env::Default()) {}
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override {
    return std::make_unique<File>(this, target()->OpenAlways(path));
  }
  std::vector<Event> events;

 private:
  class File final : public PlatformFile {
   public:
    File(WriteOrderEnv* env, std::unique_ptr<PlatformFile> file)
        : env_(env), file_(std::move(file)) {}
    int32_t Read(void* buffer, int32_t n) override { return file_->Read(buffer, n); }
    int32_t Write(const void* buffer, int32_t n) override {
      env_->events.push_back({false, file_->Seek(0, 1)});
      return file_->Write(buffer, n);
    }
    int64_t Seek(int32_t distance, int origin) override { return file_->Seek(distance, origin); }
    int64_t Size() override { return file_->Size(); }
    bool SetSize(int64_t size) override { return file_->SetSize(size); }
    bool Flush() override {
      env_->events.push_back({true, 0});
      return file_->Flush();
    }

   private:
    WriteOrderEnv* env_;
    std::unique_ptr<PlatformFile> file_;
  };
};

// The appended stored forms are durable before a byte of the header or index is written (an index
// must never point at bytes a power cut may still take), and the index is durable at the end.
TEST_F(InPlaceMergeTest, TheAppendedDataIsDurableBeforeTheIndexIsWritten) {
  const std::string old = BuildPack(kCodecStore, kPackMagicData, Numbered(10, 10, 25000));
  const std::string update =
      BuildPack(kCodecStore, kPackMagicUpdate, {{5, PlainBytes(9, 70000)}, {20, "replaced"}});
  dir_.Write("Patch.dat", old);
  WriteOrderEnv env;
  InPlacePlan plan;
  ASSERT_TRUE(MergeInPlaceInto(&env, "Patch.dat", update, 64, &plan));
  ASSERT_FALSE(env.events.empty());
  EXPECT_TRUE(env.events.back().flush);
  bool dataSinceFlush = false;
  bool headSeen = false;
  for (const WriteOrderEnv::Event& event : env.events) {
    if (event.flush) {
      dataSinceFlush = false;
    } else if (event.offset >= plan.dataStart) {
      EXPECT_FALSE(headSeen) << "data written at " << event.offset << " after the index";
      dataSinceFlush = true;
    } else {
      EXPECT_LT(event.offset, plan.headLength);
      EXPECT_FALSE(dataSinceFlush) << "index written at " << event.offset << " before a flush";
      headSeen = true;
    }
  }
  EXPECT_TRUE(headSeen);
}

TEST(InPlaceLayoutTest, StoredFormsMustStartBelowTwoGiB) {
  const MergeEntry added{7, 10, 12, 0, reinterpret_cast<const uint8_t*>("")};
  const struct {
    const char* name;
    int64_t targetLength;
    std::vector<MergeEntry> entries;
    bool laidOut;
  } cases[] = {
      {"appended data starts at the last offset a reader reaches", INT32_MAX, {added}, true},
      {"appended data starts at 2 GiB", int64_t{INT32_MAX} + 1, {added}, false},
      {"the second appended entry starts at 2 GiB", INT32_MAX - 11, {added, added}, false},
      {"the second appended entry starts just below", INT32_MAX - 12, {added, added}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InPlacePlan plan;
    EXPECT_EQ(LayOutInPlace(c.entries, c.targetLength, &plan), c.laidOut);
  }
}

// Test data for the sweeps: the first case of the table above.
class InPlaceFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = BuildPack(kCodecStore, kPackMagicData, Numbered(10, 10, 25000));
    update_ = BuildPack(
        kCodecStore, kPackMagicUpdate,
        {{20, "replaced"}, {55, PlainBytes(99, 70000)}, {5, PlainBytes(98, 300)}, {200, "added"}});
    dir_.Write("Patch.dat", old_);
    ASSERT_TRUE(MergeInPlaceInto(Env::Default(), "Patch.dat", update_, kBuffer, &plan_));
    new_ = dir_.Read("Patch.dat");
    ASSERT_NE(new_, old_);
  }

  // A merge through `env` that fails at some point, then the undo with the saved bytes: the old
  // pack, byte for byte, and nothing else in the folder.
  void ExpectUndone(Env* env) {
    const std::string saved = old_.substr(0, static_cast<size_t>(plan_.savedLength));
    EXPECT_TRUE(
        InPlaceUndo::Restore(env, "Patch.dat", Bytes(saved), plan_.savedLength, plan_.oldLength));
  }

  TempDir dir_;
  std::string old_;
  std::string update_;
  std::string new_;
  InPlacePlan plan_;
};

// Every write, and every other operation (opens, reads, size queries, flushes) fails in turn; with
// a buffer of 64 bytes the index goes out in three writes, each of which is torn in turn.
TEST_F(InPlaceFaultTest, AFailureAtAnyPointIsUndoneToTheOldPack) {
  for (const auto& [everyOperation, buffer] :
       {std::pair{false, kBuffer}, {true, kBuffer}, {false, 64}, {true, 64}}) {
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE((everyOperation ? "operation " : "write ") + std::to_string(k) + ", buffer " +
                   std::to_string(buffer));
      dir_.Write("Patch.dat", old_);
      FaultEnv env;
      (everyOperation ? env.failOperationAt : env.failWriteAt) = k;
      if (MergeInPlaceInto(&env, "Patch.dat", update_, buffer)) {
        EXPECT_TRUE(dir_.Read("Patch.dat") == new_);
        break;
      }
      ExpectUndone(Env::Default());
      EXPECT_TRUE(dir_.Read("Patch.dat") == old_);
      EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Patch.dat"});
      ASSERT_LT(k, 8000);
    }
    EXPECT_GE(k, everyOperation ? 10 : 5);  // the merge really spanned many
  }
}

// The disk dies at any operation (nothing reaches it from there on), the power fails, and the
// undo runs after the restart: the old pack. Before the undo the file is the old pack, the old pack
// with appended bytes (which read as the old pack), or the whole new one: never an index that
// points at what was lost.
TEST_F(InPlaceFaultTest, APowerCutAtAnyPointIsUndoneToTheOldPack) {
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k));
    MemEnv memory;
    {
      auto file = memory.Create("Patch.dat");
      ASSERT_EQ(file->Write(old_.data(), static_cast<int32_t>(old_.size())),
                static_cast<int32_t>(old_.size()));
    }
    memory.EnablePowerLossModel();
    FaultEnv env(&memory);
    env.failOperationAt = k;
    env.failFromThere = true;
    const bool merged = MergeInPlaceInto(&env, "Patch.dat", update_, kBuffer);
    memory.CutPower();
    std::string cut;
    {
      auto file = memory.OpenRead("Patch.dat");
      ASSERT_NE(file, nullptr);
      cut.resize(static_cast<size_t>(file->Size()));
      ASSERT_EQ(file->Read(cut.data(), static_cast<int32_t>(cut.size())),
                static_cast<int32_t>(cut.size()));
    }
    const bool oldWithTail = cut.size() >= old_.size() && cut.compare(0, old_.size(), old_) == 0;
    EXPECT_TRUE(oldWithTail || cut == new_);
    if (merged) {
      EXPECT_TRUE(cut == new_);
      break;
    }
    ExpectUndone(&memory);
    memory.CutPower();
    auto file = memory.OpenRead("Patch.dat");
    std::string after(old_.size() + 1, '\0');
    after.resize(static_cast<size_t>(file->Read(after.data(), static_cast<int32_t>(after.size()))));
    EXPECT_TRUE(after == old_);
    ASSERT_LT(k, 400);
  }
  EXPECT_GE(k, 10);
}

// The merge runs in a child with slowed writes and is killed at a random moment of its write: the
// file is the old pack (with or without a tail), the new one, or one the undo turns into the old.
TEST_F(InPlaceFaultTest, AKilledMergeIsUndoneToTheOldPack) {
  constexpr int kDelayMs = 1;
  const std::string saved = old_.substr(0, static_cast<size_t>(plan_.savedLength));
  // How long the write takes, slowed down the same way.
  std::chrono::microseconds span{};
  {
    dir_.Write("Patch.dat", old_);
    FaultEnv slow;
    slow.writeDelayMs = kDelayMs;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(MergeInPlaceInto(&slow, "Patch.dat", update_, 64));
    span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 started);
  }
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    dir_.Write("Patch.dat", old_);
    std::mt19937 random(seed);
    const auto killAfter = std::chrono::microseconds(random() % (span.count() * 5 / 4 + 1));
    FaultEnv env;
    env.writeDelayMs = kDelayMs;
    PackMerger merger(&env, 64);
    InPlacePlan plan;
    ASSERT_TRUE(RunAndKillChild(
        [&] {
          return merger.OpenTarget("Patch.dat", 0) &&
                 merger.LoadUpdate(Bytes(update_), static_cast<int64_t>(update_.size())) &&
                 merger.PlanInPlace(&plan);
        },
        [&] { merger.WriteInPlace(plan); }, killAfter));
    ExpectUndone(Env::Default());
    EXPECT_TRUE(dir_.Read("Patch.dat") == old_);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Patch.dat"});
  }
}

// A failed undo (the disk refuses a write or the size change) is tried again and then succeeds.
TEST_F(InPlaceFaultTest, AnUndoCutShortIsDoneAgain) {
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k));
    dir_.Write("Patch.dat", new_);
    FaultEnv env;
    env.failOperationAt = k;
    const std::string saved = old_.substr(0, static_cast<size_t>(plan_.savedLength));
    InPlaceUndo::Restore(&env, "Patch.dat", Bytes(saved), plan_.savedLength, plan_.oldLength);
    ExpectUndone(Env::Default());
    EXPECT_TRUE(dir_.Read("Patch.dat") == old_);
  }
}

TEST_F(InPlaceFaultTest, AnUndoRefusesAFileTheMergeCannotHaveLeft) {
  const std::string saved = old_.substr(0, static_cast<size_t>(plan_.savedLength));
  dir_.Write("Patch.dat", "short");
  EXPECT_FALSE(InPlaceUndo::Restore(Env::Default(), "Patch.dat", Bytes(saved), plan_.savedLength,
                                    plan_.oldLength));
  EXPECT_EQ(dir_.Read("Patch.dat"), "short");
  EXPECT_FALSE(InPlaceUndo::Restore(Env::Default(), "Missing.dat", Bytes(saved), plan_.savedLength,
                                    plan_.oldLength));
  EXPECT_FALSE(dir_.Exists("Missing.dat"));
}

}  // namespace
