// Packages the update must accept as they are, with the new game tree each one leaves: names with
// a leading '\', a damaged entry nobody asked for, a "Patch.dat" that comes as a root file and is
// then brought up to date by the package's update pack.
#include <gtest/gtest.h>

#include <functional>

#include "pack/pack_entry_key.h"
#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;
using Tree = GameFolder::Tree;

// A root pack of Game.exe and one more large entry stored after it (the index and the stored
// forms go in key order), whose last bytes are gone.
std::string RootPackWithADamagedOtherEntry() {
  const char* other =
      PackKeyForName("Zzz.dll") > PackKeyForName("Game.exe") ? "Zzz.dll" : "Aaa.dll";
  std::string pack =
      NamedPack({{"Game.exe", "new game"}, {other, std::string(90000, 'z')}}, kCodecZlib);
  pack.resize(pack.size() - 100);
  return pack;
}

struct AcceptedCase {
  const char* label;
  std::function<void(GameFolder&)> setUp;
  // The tree after the update, made from the tree before it; "Patch.dat" is compared by entries.
  std::function<void(Tree&)> change;
  // Entries of the new "Patch.dat" with their decoded bytes ("<missing>" for none).
  Members entries;
};

void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.label; }

class AcceptedPackageTest : public UpdateTest,
                            public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedPackageTest, LeavesTheNewTree) {
  const AcceptedCase& c = GetParam();
  game_.Write("Game.exe", "old game");
  c.setUp(game_);
  Tree expected = game_.Snapshot();
  c.change(expected);
  EXPECT_EQ(RunUpdate(), 0) << ::testing::PrintToString(ui_.boxes);
  Tree after = game_.Snapshot();
  for (const auto& [name, bytes] : c.entries) {
    EXPECT_EQ(ReadPackEntry(game_.dir().path() + "/Patch.dat", name), bytes) << name;
  }
  if (!c.entries.empty()) {
    after.erase("Patch.dat");
    expected.erase("Patch.dat");
  }
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
}

Members ShippedPatch(const std::string& listName) {
  return Join(RootMembers(125, {listName},
                          {{listName, NamedPack({{"data\\shipped.txt", "shipped"},
                                                 {"data\\old.txt", "shipped old"}})}}),
              PatchMembers(125, {{"data\\old.txt", "replaced"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Packages, AcceptedPackageTest,
    ::testing::Values(
        // Root files first, then the update pack is merged into the "Patch.dat" now in place.
        AcceptedCase{"PatchDatShippedAndUpdated",
                     [](GameFolder& g) { g.WritePackage(125, ShippedPatch("Patch.dat")); },
                     [](Tree& t) { t["Server.Ini"] = ServerIni(125, 125, 8, 9) + "\r\n"; },
                     {{"data\\shipped.txt", "shipped"},
                      {"data\\old.txt", "replaced"},
                      {"data\\kept.txt", "<missing>"}}},
        AcceptedCase{"PatchDatShippedUnderAnotherSpelling",
                     [](GameFolder& g) { g.WritePackage(125, ShippedPatch("\\patch.DAT")); },
                     [](Tree& t) { t["Server.Ini"] = ServerIni(125, 125, 8, 9) + "\r\n"; },
                     {{"data\\shipped.txt", "shipped"}, {"data\\old.txt", "replaced"}}},
        // A leading '\' names a file of the folder itself.
        AcceptedCase{"LeadingBackslashes",
                     [](GameFolder& g) {
                       g.WritePackage(
                           125, RootMembers(125, {"\\Game.exe"}, {{"\\Game.exe", "new game"}}),
                           {"\\Root_0125.pls", "\\Root_0125.dat"});
                     },
                     [](Tree& t) {
                       t["Game.exe"] = "new game";
                       t["Server.Ini"] = ServerIni(125, 125, 8, 9) + "\r\n";
                     },
                     {}},
        // Only what will be installed must be readable.
        AcceptedCase{"DamagedEntryNotListed",
                     [](GameFolder& g) {
                       g.WritePackage(125, {{"Root_0125.pls", "Game.exe\r\n"},
                                            {"Root_0125.dat", RootPackWithADamagedOtherEntry()}});
                     },
                     [](Tree& t) {
                       t["Game.exe"] = "new game";
                       t["Server.Ini"] = ServerIni(125, 125, 8, 9) + "\r\n";
                     },
                     {}},
        AcceptedCase{
            "EmptyFirstLineOverADamagedPack",
            [](GameFolder& g) {
              std::string pack = NamedPack({{"Game.exe", std::string(90000, 'g')}}, kCodecZlib);
              pack.resize(pack.size() - 100);
              g.WritePackage(125, {{"Root_0125.pls", "\r\nGame.exe\r\n"}, {"Root_0125.dat", pack}});
            },
            [](Tree& t) { t["Server.Ini"] = ServerIni(125, 7, 8, 9) + "\r\n"; },
            {}}),
    [](const ::testing::TestParamInfo<AcceptedCase>& info) {
      return std::string(info.param.label);
    });

}  // namespace
