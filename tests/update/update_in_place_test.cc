// The update merges its pack into "Patch.dat" in place where the game asks for it or where the
// disk has room for that alone: the result holds the entries the full rewrite gives, compacts to
// its very bytes, and is undone byte for byte when the update fails. Where the merge in place is
// not allowed (a second name of "Patch.dat", too many unused bytes) the full rewrite runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pack/pack_merger.h"
#include "platform/env_wrapper.h"
#include "support/pack/merge_packs.h"
#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

// A disk with this much room.
class RoomEnv final : public EnvWrapper {
 public:
  RoomEnv(Env* base, int64_t bytes) : EnvWrapper(base), bytes_(bytes) {}
  int64_t FreeSpace(const char*) override { return bytes_; }

 private:
  int64_t bytes_;
};

const Members kGamePack = {{"data\\big.txt", PlainBytes(7, 60000)},
                           {"data\\old.txt", PlainBytes(8, 3000)},
                           {"data\\kept.txt", "kept entry"}};

// The update replaces two small entries: in place it leaves few unused bytes. (An entry it added
// would grow the index over the first stored form, which would then move to the end too.)
const Members kSmallUpdate = {{"data\\old.txt", "replaced"}, {"data\\kept.txt", "kept no more"}};
// It replaces the big entry: in place, most of the file would be unused.
const Members kBigUpdate = {{"data\\big.txt", "small now"}};

struct InPlaceCase {
  const char* label;
  Members update;
  bool asked;         // "Update.Ini" asks for the merge in place
  int64_t freeSpace;  // -1: the system will not tell
  bool secondLink;    // "Patch.dat" has another name
  bool inPlace;       // the merge must go in place (else the full rewrite's bytes)
};

void PrintTo(const InPlaceCase& c, std::ostream* out) { *out << c.label; }

class InPlaceUpdateTest : public UpdateTest, public ::testing::WithParamInterface<InPlaceCase> {
 protected:
  // The "Patch.dat" the full rewrite makes of the game's with `update`.
  std::string FullMerge(const Members& update) {
    const std::string path = game_.dir().path() + "/full.dat";
    game_.dir().Write("full.dat", NamedPack(kGamePack));
    EXPECT_TRUE(
        MergeInto(Env::Default(), path.c_str(), NamedPack(update, kCodecStore, kPackMagicUpdate)));
    const std::string bytes = game_.dir().Read("full.dat");
    std::filesystem::remove(path);
    return bytes;
  }
};

TEST_P(InPlaceUpdateTest, GivesTheEntriesOfTheFullRewrite) {
  const InPlaceCase& c = GetParam();
  const std::string oldPack = NamedPack(kGamePack);
  game_.Write("Patch.dat", oldPack);
  if (c.asked) game_.Write("Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\nMergeInPlace=1\r\n");
  const std::string full = FullMerge(c.update);
  const std::string linkPath = game_.dir().path() + "/Patch-link.dat";
  if (c.secondLink) std::filesystem::create_hard_link(game_.dir().path() + "/Patch.dat", linkPath);
  game_.WritePackage(125, PatchMembers(125, c.update));
  Tree expected = game_.Snapshot();
  expected["Server.Ini"] = ServerIni(125, 7, 8, 9) + "\r\n";
  RoomEnv disk(&env_, c.freeSpace);
  ScopedEnv scoped(&disk);

  ASSERT_EQ(RunUpdate(), 0) << ::testing::PrintToString(ui_.boxes);
  ExpectSucceeded();
  const std::string merged = game_.Read("Patch.dat");
  EXPECT_EQ(PackEntries(merged), PackEntries(full));
  if (c.inPlace) {
    // The old bytes past the new index are still there, and compacting gives the full rewrite.
    EXPECT_GT(merged.size(), oldPack.size());
    EXPECT_GT(UnusedBytes(merged), 0);
    const std::string path = game_.dir().path() + "/Patch.dat";
    PackMerger compact;
    ASSERT_TRUE(compact.OpenTarget(path.c_str(), 0));
    ASSERT_TRUE(compact.WriteCompacted());
    EXPECT_EQ(game_.Read("Patch.dat"), full);
  } else {
    EXPECT_EQ(merged, full);
  }
  expected["Patch.dat"] = game_.Read("Patch.dat");
  if (c.secondLink) {
    // The other name keeps the old pack: the full rewrite replaced only "Patch.dat".
    EXPECT_EQ(game_.Read("Patch-link.dat"), oldPack);
  }
  EXPECT_EQ(game_.Snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InPlaceUpdateTest,
    ::testing::Values(
        InPlaceCase{"FullRewriteByDefault", kSmallUpdate, false, -1, false, false},
        InPlaceCase{"AskedByUpdateIni", kSmallUpdate, true, -1, false, true},
        // 4 MiB of margin and a few bytes: no room for a second "Patch.dat" of 64 KiB.
        InPlaceCase{"NoRoomForANewPatchDat", kSmallUpdate, false, (4 << 20) + 30000, false, true},
        InPlaceCase{"ASecondNameKeepsTheFullRewrite", kSmallUpdate, true, -1, true, false},
        InPlaceCase{"TooManyUnusedBytesKeepTheFullRewrite", kBigUpdate, true, -1, false, false}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) {
      return std::string(info.param.label);
    });

// Low space and a second name together: neither way fits, and nothing changes.
TEST_F(UpdateTest, NoRoomForEitherWayChangesNothing) {
  game_.Write("Patch.dat", NamedPack(kGamePack));
  std::filesystem::create_hard_link(game_.dir().path() + "/Patch.dat",
                                    game_.dir().path() + "/Patch-link.dat");
  game_.WritePackage(125, PatchMembers(125, kSmallUpdate));
  const Tree before = game_.Snapshot();
  RoomEnv disk(&env_, (4 << 20) + 30000);
  ScopedEnv scoped(&disk);
  EXPECT_EQ(RunUpdate(), kDataPackFailed);
  ExpectFailedWithRootAsBefore(
      "游戏根目录所在磁盘空间不足（需要4.1 MB， 剩余4.0 MB）， 无法继续解压！", before);
}

// A merge in place that a later step undoes: "Server.Ini" cannot be kept aside for the version
// write, and "Patch.dat" is cut back to its old bytes with the rest of the game.
TEST_F(UpdateTest, AMergeInPlaceIsUndoneByteForByte) {
  game_.Write("Patch.dat", NamedPack(kGamePack));
  game_.Write("Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\nMergeInPlace=1\r\n");
  game_.Write("Game.exe", "old game");
  game_.WritePackage(125, Join(RootMembers(125, {"Game.exe"}, {{"Game.exe", "new game"}}),
                               PatchMembers(125, kSmallUpdate)));
  const Tree before = game_.Snapshot();
  // "Server.Ini" reads for the version check, then refuses to open.
  auto reads = std::make_shared<int>(0);
  env_.refuseOpen = [reads](const char* path) {
    return std::string(path).find("Server.Ini") != std::string::npos && ++*reads > 1;
  };
  EXPECT_EQ(RunUpdate(), kVersionsNotWritten);
  env_.refuseOpen = nullptr;
  ExpectFailedWithRootAsBefore("写入Server.Ini 失败！", before);
}

}  // namespace
