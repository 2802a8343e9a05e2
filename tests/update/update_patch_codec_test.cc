// The update pack's blocks are copied into "Patch.dat" as they are, and read there with the codec
// of "Patch.dat". Whether they can be is judged by decoding them with that codec, not by the codec
// type the update pack's header names: nothing readable is refused, nothing unreadable merged.
#include <gtest/gtest.h>

#include "codec/codec_factory.h"
#include "pack/pack_file.h"
#include "support/update/game_folder.h"
#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

const Members kKept = {{"data\\old.txt", "old entry"}, {"data\\kept.txt", "kept entry"}};
// Long enough for packed blocks in every codec: a full one and a short last one.
const std::string kReplaced = std::string(40000, 'r') + std::string(40000, 's');
const Members kUpdate = {{"data\\old.txt", kReplaced}, {"data\\new.txt", "added entry"}};

// An update pack of the entries packed with `blocks`, whose header names `header`.
std::string UpdatePack(CodecType blocks, CodecType header) {
  std::string image = NamedPack(kUpdate, blocks, kPackMagicUpdate);
  const auto type = static_cast<uint32_t>(header);
  for (int i = 0; i < 4; ++i) image[12 + i] = static_cast<char>(type >> (8 * i));
  return image;
}

struct CodecCase {
  const char* label;
  CodecType patchDat;  // the codec of the game's "Patch.dat"
  CodecType blocks;    // the codec the update pack's blocks are packed with
  CodecType header;    // the codec type its header names
  bool shipped;        // the root files bring the "Patch.dat" it is merged into
  // The box that says why; empty when the update succeeds.
  std::string message;
};

void PrintTo(const CodecCase& c, std::ostream* out) { *out << c.label; }

class PatchCodecTest : public UpdateTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(PatchCodecTest, BlocksMustDecodeWithTheCodecOfPatchDat) {
  const CodecCase& c = GetParam();
  for (const CodecType codec : {c.patchDat, c.blocks}) {
    if (!CodecHandle(codec)) GTEST_SKIP() << "no codec of type " << codec << " in this build";
  }
  const std::string localPack = NamedPack(kKept, c.patchDat);
  Members members = PatchMembers(125, {});
  members[1].second = UpdatePack(c.blocks, c.header);
  if (c.shipped) {
    game_.Write("Patch.dat", NamedPack(kKept));
    members = Join(RootMembers(125, {"Patch.dat"}, {{"Patch.dat", localPack}}), members);
  } else {
    game_.Write("Patch.dat", localPack);
  }
  game_.WritePackage(125, members);
  const Tree before = game_.Snapshot();

  EXPECT_EQ(RunUpdate(), c.message.empty() ? 0 : -15);
  if (!c.message.empty()) return ExpectFailedWithRootAsBefore(c.message, before);
  ExpectSucceeded();
  // Read back with the codec of "Patch.dat": every entry, kept, replaced and added.
  const std::string patch = game_.dir().path() + "/Patch.dat";
  EXPECT_EQ(ReadPackEntry(patch, "data\\old.txt"), kReplaced);
  EXPECT_EQ(ReadPackEntry(patch, "data\\new.txt"), "added entry");
  EXPECT_EQ(ReadPackEntry(patch, "data\\kept.txt"), "kept entry");
  PackFile merged;
  ASSERT_TRUE(merged.Open(patch.c_str()));
  EXPECT_EQ(merged.GetCodecType(), c.patchDat);
  EXPECT_EQ(merged.EntryCount(), 3u);
  // The rest of the game root as the update leaves it.
  const Tree after = game_.Snapshot();
  Tree expected = before;
  expected["Server.Ini"] = ServerIni(125, c.shipped ? 125 : 7, 8, 9) + "\r\n";
  expected["Patch.dat"] = after.at("Patch.dat");
  EXPECT_EQ(after, expected);
}

const char kMismatch[] = "更新包文件 Patch_0125.dat 的压缩格式与Patch.dat不符， 无法继续解压！";
const char kDamaged[] = "更新包文件Patch_0125.dat已损坏， 无法继续解压！";

INSTANTIATE_TEST_SUITE_P(
    Codecs, PatchCodecTest,
    ::testing::Values(
        CodecCase{"AsItsHeaderSays", kCodecZlib, kCodecZlib, kCodecZlib, false, ""},
        CodecCase{"HeaderNamesAnotherCodec", kCodecStore, kCodecStore, kCodecLzo, false, ""},
        CodecCase{"HeaderNamesAnotherCodecZlib", kCodecZlib, kCodecZlib, kCodecLha, false, ""},
        CodecCase{"HeaderNamesNoCodec", kCodecLzo, kCodecLzo, 9, false, ""},
        CodecCase{"HeaderNamesAnotherCodecShippedPack", kCodecZlib, kCodecZlib, kCodecStore, true,
                  ""},
        CodecCase{"BlocksOfAnotherCodec", kCodecStore, kCodecLzo, kCodecLzo, false, kMismatch},
        CodecCase{"BlocksOfAnotherCodecHeaderSaysPatchDats", kCodecStore, kCodecLzo, kCodecStore,
                  false, kDamaged},
        CodecCase{"BlocksOfAnotherCodecZlib", kCodecZlib, kCodecLha, kCodecZlib, false, kDamaged},
        CodecCase{"BlocksOfAnotherCodecShippedPack", kCodecZlib, kCodecLzo, kCodecLzo, true,
                  kMismatch}),
    [](const ::testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.label); });

}  // namespace
