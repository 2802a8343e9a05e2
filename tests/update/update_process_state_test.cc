// The update reads every file through objects of its own, by full path: whatever the process has
// set up for the base library's files (the file source, the work folder and root path, a pack
// list of other packs that DataFile would read), the game comes out of the update as it does
// without, and those settings are as the update found them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_source.h"
#include "base/paths.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"
#include "support/update/manifest_digest.h"
#include "update/update_fixture.h"
#include "update/update_manifest.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

constexpr const char* kOtherWorkFolder = "Elsewhere\\";

const Members kRootFiles = {{"Game.exe", std::string(90000, 'g')},
                            {"data\\a.txt", "new a"},
                            {"Run.dad", "run"},
                            {"Updater.exe", "new updater"}};
const Members kEntries = {{"data\\old.txt", std::string(70000, 'r')},
                          {"data\\new.txt", "added entry"}};

std::vector<std::string> Names(const Members& members) {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  return names;
}

std::string Manifest() {
  UpdateManifest manifest;
  EXPECT_TRUE(manifest.SetVersion(125));
  for (const auto& [name, bytes] : kRootFiles)
    EXPECT_TRUE(
        manifest.AddRootFile(name, static_cast<uint32_t>(bytes.size()), DigestOfBytes(bytes)));
  for (const auto& [name, bytes] : kEntries)
    EXPECT_TRUE(manifest.AddEntry(UpdateManifest::KeyOfName(name), name,
                                  static_cast<uint32_t>(bytes.size()), DigestOfBytes(bytes)));
  return manifest.Text();
}

// The old game and the package: root files, the data pack and a manifest of both.
void WriteGameAndPackage(const GameFolder& game) {
  game.Write("Game.exe", std::string(50000, 'o'));
  game.Write("data/a.txt", "old a");
  Members members =
      Join(RootMembers(125, Names(kRootFiles), kRootFiles), PatchMembers(125, kEntries));
  std::vector<std::string> listed = Names(members);
  listed.push_back("");
  members.emplace_back("Manifest_0125.txt", Manifest());
  game.WritePackage(125, members, listed);
}

// A pack with an entry of every name the update reads, by itself and by its full path, keyed
// with the empty work folder and with kOtherWorkFolder, each with bytes of its own.
std::string StrayPack(const GameFolder& game) {
  std::vector<std::string> names = {"Server.Ini",    "Update.Ini",    "Manifest_0125.txt",
                                    "Root_0125.pls", "Root_0125.dat", "Patch_0125.pls",
                                    "Patch_0125.dat"};
  for (const auto& [name, bytes] : kRootFiles) names.push_back(name);
  const std::string root = game.SystemToolPath().substr(0, game.SystemToolPath().rfind("Tool"));
  for (const char* file : {"Server.Ini", "Update.Ini"}) names.push_back(root + file);
  const std::string tool = game.SystemToolPath() + "\\";
  for (const char* member : {"ManualUpdate_0124_to_0125.mup", "Root_0125.dat", "Patch_0125.dat"})
    names.push_back(tool + member);
  PackWriter writer(kCodecStore, kPackMagicData);
  for (const char* folder : {"\\", kOtherWorkFolder}) {
    ChangeWorkFolder(folder);
    for (const std::string& name : names) writer.AddBytes(name, "stray bytes of " + name);
  }
  ChangeWorkFolder("\\");
  std::string error;
  return writer.Build(&error);
}

// Puts the base library's process-wide settings back as every test starts them.
class DefaultFileSettings {
 public:
  ~DefaultFileSettings() {
    SelectFileSource(kDiskThenPack);
    ChangeWorkFolder("\\");
    ChangeRootPath(".");
  }
};

// The tree the update makes of the game without any of the settings.
Tree UpdatedTree() {
  GameFolder game("Plain");
  WriteGameAndPackage(game);
  RecordingUpdateUi ui;
  UpdateWorker worker(game.SystemToolPath());
  worker.SetUi(&ui);
  worker.SetFolderCleanup(&RecordCleanup);
  worker.Run();
  EXPECT_EQ(worker.outcome(), UpdateWorker::Outcome::kSucceeded);
  return game.Snapshot();
}

class ProcessStateTest : public UpdateTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  ProcessStateTest() : UpdateTest("Game") {}
};

TEST_P(ProcessStateTest, TheUpdateReadsNothingThroughTheBaseLibrarysSettings) {
  const Tree expected = UpdatedTree();
  ASSERT_EQ(expected.at("Run.dad"), "run");
  WriteGameAndPackage(game_);
  const std::string strayPath = game_.dir().path() + "/Stray.dat";
  game_.dir().Write("Stray.dat", StrayPack(game_));
  const Tree before = game_.Snapshot();

  DefaultFileSettings restore;
  PackList stray;
  ASSERT_TRUE(stray.OpenPack(strayPath.c_str(), 0));
  SelectFileSource(GetParam());
  ChangeWorkFolder(kOtherWorkFolder);
  ChangeRootPath(strayPath.c_str());
  ASSERT_EQ(RunUpdate(), 0);
  ExpectSucceeded();
  EXPECT_EQ(game_.Snapshot(), expected);
  EXPECT_NE(game_.Snapshot(), before);
  for (const std::string& member : Names(Join(RootMembers(125, {}, {}), PatchMembers(125, {}))))
    EXPECT_FALSE(game_.ToolExists(member)) << member;

  // The settings are the process's, not the update's: they are as they were.
  EXPECT_EQ(CurrentFileSource(), GetParam());
  EXPECT_EQ(CurrentPackList(), &stray);
  char folder[kPathBufferSize];
  CopyWorkFolder(folder);
  EXPECT_STREQ(folder, kOtherWorkFolder);
  CopyRootPath(folder);
  EXPECT_EQ(std::string(folder), strayPath);
}

INSTANTIATE_TEST_SUITE_P(FileSources, ProcessStateTest,
                         ::testing::Values(kPackOnly, kPackThenDisk, int32_t{7}),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param == kPackOnly       ? std::string("PackOnly")
                                  : info.param == kPackThenDisk ? std::string("PackThenDisk")
                                                                : std::string("NoSource");
                         });

}  // namespace
