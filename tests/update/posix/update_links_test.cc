// Links planted where the update writes names of its own: in the tool folder (members, the
// journal's folder) and beside the game's files (temporary files), or standing for game files.
// Nothing is ever written, changed or deleted through them; folders of the game that the player
// made links are still followed. The game root and the folder the links point into are compared
// whole, links as links, before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "support/platform/scratch_dir.h"
#include "update/update_fixture.h"

namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// Every name below `root` ('/' separated): a link as "-> target" (never followed), a file as its
// bytes with " (read-only)" when the owner may not write it, a folder as "<folder>". The tool's
// folder is left out when asked.
Tree Walk(const fs::path& root, bool skipTool) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().lexically_relative(root).generic_string();
    if (skipTool && name == "Tool") {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status)) {
      tree[name] = "-> " + fs::read_symlink(it->path()).string();
    } else if (fs::is_directory(status)) {
      tree[name] = "<folder>";
    } else {
      const bool readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
      std::ifstream in(it->path(), std::ios::binary);
      tree[name] =
          std::string(std::istreambuf_iterator<char>(in), {}) + (readOnly ? " (read-only)" : "");
    }
  }
  return tree;
}

struct LinkCase {
  const char* label;
  // Plants the links (the outside folder is given) and writes the package.
  std::function<void(GameFolder&, const fs::path& outside)> setUp;
  int code;
  // The update merges into "Patch.dat", which is then compared by its entries.
  bool merges;
  // The game root after the update, made from the one before it.
  std::function<void(Tree&)> change;
  // The outside folder after the update, made from the one before it.
  std::function<void(Tree&)> outsideChange;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

void Link(const fs::path& target, const fs::path& link) {
  ASSERT_NO_THROW(fs::create_symlink(target, link)) << link;
}

std::string Root(GameFolder& game) { return game.dir().path(); }

GameFolder::Members RootUpdate() {
  return RootMembers(125, {"Readme.txt"}, {{"Readme.txt", "new"}});
}
GameFolder::Members PackUpdate() { return PatchMembers(125, {{"data\\new.txt", "new entry"}}); }

void NoChange(Tree&) {}

std::vector<LinkCase> Cases() {
  return {
      {"a member's name links outside",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, RootUpdate());
         Link(outside / "private.txt", Root(g) + "/Tool/Root_0125.pls");
       },
       0, false, [](Tree& t) { t["Readme.txt"] = "new"; }, NoChange},
      {"a member's folder links outside",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, Join(RootUpdate(), {{"sub\\Launcher.cfg", "config"}}));
         Link(outside / "folder", Root(g) + "/Tool/sub");
       },
       kMemberNotWritten, false, NoChange, NoChange},
      {"the journal's folder links outside",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, RootUpdate());
         Link(outside / "folder", Root(g) + "/MendwellRecord");
       },
       kRootFilesFailed, false, NoChange, NoChange},
      {"a root file's temporary name links outside",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, RootUpdate());
         Link(outside / "private.txt", Root(g) + "/Readme.txt.tmp");
       },
       0, false,
       [](Tree& t) {
         t["Readme.txt"] = "new";
         t.erase("Readme.txt.tmp");
       },
       NoChange},
      {"the merge's temporary name links outside",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, PackUpdate());
         Link(outside / "private.txt", Root(g) + "/Patch.dat.merge-tmp");
       },
       0, true, [](Tree& t) { t.erase("Patch.dat.merge-tmp"); }, NoChange},
      {"a root file is a link: replaced by the new file",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, RootUpdate());
         Link(outside / "private.txt", Root(g) + "/Readme.txt");
       },
       0, false, [](Tree& t) { t["Readme.txt"] = "new"; }, NoChange},
      {"a root file is a link: put back when the update fails",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, Join(RootUpdate(), PackUpdate()));
         // The merge cannot write its new pack: after the root files are in place.
         fs::create_directory(Root(g) + "/Patch.dat.merge-tmp");
         Link(outside / "private.txt", Root(g) + "/Readme.txt");
       },
       kDataPackFailed, false, NoChange, NoChange},
      {"Patch.dat is a link",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125, PackUpdate());
         fs::rename(Root(g) + "/Patch.dat", outside / "pack.dat");
         Link(outside / "pack.dat", Root(g) + "/Patch.dat");
       },
       0, true, NoChange, NoChange},
      {"a game folder the player moved is followed",
       [](GameFolder& g, const fs::path& outside) {
         g.WritePackage(125,
                        RootMembers(125, {"moved\\Readme.txt"}, {{"moved\\Readme.txt", "new"}}));
         Link(outside / "folder", Root(g) + "/moved");
       },
       0, false, NoChange, [](Tree& t) { t["folder/Readme.txt"] = "new"; }},
  };
}

class LinkTest : public UpdateTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  void SetUp() override {
    outside_.Write("private.txt", "the player's");
    outside_.Write("pack.dat", "");
    outside_.Write("folder/Launcher.cfg", "the player's config");
    fs::permissions(outside_.path() + "/private.txt", fs::perms::owner_read);
  }
  ScratchDir outside_;
};

TEST_P(LinkTest, NothingIsWrittenThroughALinkTheUpdateDidNotExpect) {
  const LinkCase& c = GetParam();
  c.setUp(game_, outside_.path());
  // The game tree as it was, for the change; the pack the link points to is read through it.
  game_.EnterTool();
  Tree expected = Walk(game_.dir().path(), true);
  Tree outsideExpected = Walk(outside_.path(), false);
  EXPECT_EQ(RunUpdate(), c.code) << ::testing::PrintToString(ui_.boxes);
  c.change(expected);
  c.outsideChange(outsideExpected);
  Tree after = Walk(game_.dir().path(), true);
  if (c.code == 0) {
    expected.erase("Server.Ini");
    after.erase("Server.Ini");
  }
  if (c.code == 0 && c.merges) {
    // The merged pack is a new plain file in the place of the old pack, or of its link.
    EXPECT_EQ(fs::symlink_status(game_.dir().path() + "/Patch.dat").type(), fs::file_type::regular);
    EXPECT_EQ(ReadPackEntry(game_.dir().path() + "/Patch.dat", "data\\new.txt"), "new entry");
    expected.erase("Patch.dat");
    after.erase("Patch.dat");
  }
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Walk(outside_.path(), false), outsideExpected);
  EXPECT_FALSE(game_.Exists("MendwellRecord/Journal.txt"));
}

INSTANTIATE_TEST_SUITE_P(Links, LinkTest, ::testing::ValuesIn(Cases()));

}  // namespace
