// A package that brings a manifest has what it installs checked: against the package before the
// first change, and against the game root after each stage, before the update is committed. Any
// difference leaves the game root as it was; a package without a manifest updates as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "pack/pack_file.h"
#include "support/update/manifest_digest.h"
#include "update/update_fixture.h"
#include "update/update_manifest.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

// A manifest text of the root files and entries as given.
std::string ManifestText(int version, const Members& rootFiles, const Members& entries) {
  UpdateManifest manifest;
  EXPECT_TRUE(manifest.SetVersion(version));
  for (const auto& [name, bytes] : rootFiles)
    EXPECT_TRUE(
        manifest.AddRootFile(name, static_cast<uint32_t>(bytes.size()), DigestOfBytes(bytes)));
  for (const auto& [name, bytes] : entries)
    EXPECT_TRUE(manifest.AddEntry(UpdateManifest::KeyOfName(name), name,
                                  static_cast<uint32_t>(bytes.size()), DigestOfBytes(bytes)));
  return manifest.Text();
}

const Members kRootFiles = {{"Game.exe", std::string(90000, 'g')}, {"data\\a.txt", "new a"}};
const Members kEntries = {{"data\\old.txt", std::string(70000, 'r')},
                          {"data\\new.txt", "added entry"}};

Members Package() {
  return Join(RootMembers(125, {"Game.exe", "data\\a.txt"}, kRootFiles),
              PatchMembers(125, kEntries));
}

// Writes the package with the manifest member beside its listed members (a manifest is listed
// nowhere); no manifest member without `manifest`.
void WritePackage(GameFolder& game, const std::optional<std::string>& manifest) {
  Members members = Package();
  std::vector<std::string> listed;
  for (const auto& member : members) listed.push_back(member.first);
  listed.push_back("");
  if (manifest) members.emplace_back("Manifest_0125.txt", *manifest);
  game.WritePackage(125, members, listed);
}

// Makes the manifest member's block decode to a byte less than the member holds: the member is
// there, its text cannot be read.
void DamageManifestMember(GameFolder& game) {
  const std::string package = "ManualUpdate_0124_to_0125.mup";
  PackFile pack;
  PackIndexEntry entry{};
  ASSERT_TRUE(pack.Open((game.ToolPath() + "/" + package).c_str()));
  ASSERT_TRUE(pack.FindKey(UpdateManifest::KeyOfName("Manifest_0125.txt"), &entry));
  pack.Close();
  std::string bytes = game.ReadTool(package);
  const auto size = static_cast<uint16_t>(static_cast<uint8_t>(bytes[entry.offset]) |
                                          static_cast<uint8_t>(bytes[entry.offset + 1]) << 8);
  ASSERT_GT(size, 1);
  bytes[entry.offset] = static_cast<char>((size - 1) & 0xFF);
  bytes[entry.offset + 1] = static_cast<char>((size - 1) >> 8);
  game.WriteTool(package, bytes);
}

// Changes a byte of `text` in a file of the game root, once, after a rename that put `text` there.
std::function<void(const char*)> TamperOnce(GameFolder& game, const std::string& file,
                                            const std::string& text) {
  auto done = std::make_shared<bool>(false);
  return [&game, file, text, done](const char*) {
    if (*done || !game.Exists(file)) return;
    std::string bytes = game.Read(file);
    const size_t at = bytes.find(text);
    if (at == std::string::npos) return;
    *done = true;
    bytes[at] ^= 0x20;
    game.Write(file, bytes);
  };
}

struct ManifestCase {
  const char* label;
  // The manifest member's bytes; none for a package without one.
  std::function<std::optional<std::string>()> manifest;
  // A fault the disk makes after the update wrote a file, or null.
  std::function<std::function<void(const char*)>(GameFolder&)> tamper = nullptr;
  int code = 0;
  // The box that says why; empty when the update succeeds.
  std::string message = "";
  bool unreadableMember = false;  // the manifest member's block does not decode to its length
};

void PrintTo(const ManifestCase& c, std::ostream* out) { *out << c.label; }

std::optional<std::string> Matching() { return ManifestText(125, kRootFiles, kEntries); }

class ManifestCheckTest : public UpdateTest, public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(ManifestCheckTest, InstallsOnlyWhatTheManifestSays) {
  const ManifestCase& c = GetParam();
  game_.Write("Game.exe", std::string(50000, 'o'));
  game_.Write("data/a.txt", "old a");
  const std::optional<std::string> manifest = c.manifest();
  WritePackage(game_, manifest);
  if (c.unreadableMember) DamageManifestMember(game_);
  if (c.tamper) env_.afterRename = c.tamper(game_);
  const Tree before = game_.Snapshot();

  EXPECT_EQ(RunUpdate(), c.code);
  env_.afterRename = nullptr;
  if (c.code != 0) return ExpectFailedWithRootAsBefore(c.message, before);
  ExpectSucceeded();
  const Tree after = game_.Snapshot();
  const bool checked = std::find(ui_.events.begin(), ui_.events.end(),
                                 Status("正在校验更新后的文件...")) != ui_.events.end();
  EXPECT_EQ(checked, manifest.has_value());
  // The bar only moves forward and ends full.
  ASSERT_FALSE(ui_.positions.empty());
  EXPECT_TRUE(std::is_sorted(ui_.positions.begin(), ui_.positions.end()));
  EXPECT_EQ(ui_.positions.back(), 100);
  Tree expected = before;
  expected["Game.exe"] = std::string(90000, 'g');
  expected["data/a.txt"] = "new a";
  expected["Server.Ini"] = ServerIni(125, 125, 8, 9) + "\r\n";
  const std::string patch = game_.dir().path() + "/Patch.dat";
  for (const auto& [name, bytes] : kEntries) EXPECT_EQ(ReadPackEntry(patch, name), bytes);
  EXPECT_EQ(ReadPackEntry(patch, "data\\kept.txt"), "kept entry");
  expected["Patch.dat"] = after.at("Patch.dat");
  EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestCheckTest,
    ::testing::Values(
        ManifestCase{"Matches", Matching},
        ManifestCase{"NoManifest", [] { return std::optional<std::string>(); }},
        ManifestCase{"RootFileChangedAfterItsInstallation", Matching,
                     [](GameFolder& g) { return TamperOnce(g, "Game.exe", "ggg"); }, -14,
                     "校验文件 Game.exe 失败！"},
        ManifestCase{"EntryCorruptedInTheMergedPack", Matching,
                     [](GameFolder& g) { return TamperOnce(g, "Patch.dat", "added entry"); }, -15,
                     "校验Patch.dat中文件 data\\new.txt 失败！"},
        ManifestCase{"RootFileOtherThanThePackageBrings",
                     [] {
                       return ManifestText(
                           125, {{"Game.exe", std::string(90000, 'h')}, kRootFiles[1]}, kEntries);
                     },
                     nullptr, -14, "校验文件 Game.exe 失败！"},
        ManifestCase{
            "EntryOtherThanThePackageBrings",
            [] {
              return ManifestText(125, kRootFiles, {kEntries[0], {"data\\new.txt", "other entry"}});
            },
            nullptr, -15, "校验Patch.dat中文件 data\\new.txt 失败！"},
        ManifestCase{"NamesARootFileThePackageLacks",
                     [] {
                       return ManifestText(125, Join(kRootFiles, {{"Gone.dll", "g"}}), kEntries);
                     },
                     nullptr, -14, "校验清单中的文件 Gone.dll 不在更新包中， 无法继续更新！"},
        ManifestCase{
            "NamesAnEntryThePackageLacks",
            [] {
              return ManifestText(125, kRootFiles, Join(kEntries, {{"data\\gone.txt", "g"}}));
            },
            nullptr, -15, "校验清单中的文件 data\\gone.txt 不在更新包中， 无法继续更新！"},
        ManifestCase{"LacksARootFileThePackageBrings",
                     [] { return ManifestText(125, {kRootFiles[0]}, kEntries); }, nullptr, -14,
                     "更新包中的文件 data\\a.txt 不在校验清单中， 无法继续更新！"},
        ManifestCase{"DamagedText", [] { return std::optional<std::string>("not a manifest\r\n"); },
                     nullptr, -14, "更新包中的校验清单Manifest_0125.txt已损坏， 无法继续更新！"},
        // A member of the manifest's name is a manifest, even an empty one: it cannot switch the
        // check off.
        ManifestCase{"EmptyMember", [] { return std::optional<std::string>(""); }, nullptr, -14,
                     "更新包中的校验清单Manifest_0125.txt已损坏， 无法继续更新！"},
        ManifestCase{"UnreadableMember", Matching, nullptr, -14,
                     "更新包中的校验清单Manifest_0125.txt已损坏， 无法继续更新！", true},
        ManifestCase{"OfAnotherVersion", [] { return ManifestText(126, kRootFiles, kEntries); },
                     nullptr, -14, "更新包中的校验清单Manifest_0125.txt已损坏， 无法继续更新！"}),
    [](const ::testing::TestParamInfo<ManifestCase>& info) {
      return std::string(info.param.label);
    });

}  // namespace
