#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/full_path.h"
#include "support/base/temp_dir.h"

namespace {

// The destructor runs after a failed ASSERT too, so no test inherits another's folders. Resolved
// and EntryName drop the bool result, which is why the tests for refused texts call the functions
// directly.
class PathsTest : public ::testing::Test {
 protected:
  ~PathsTest() override {
    ChangeRootPath(".");
    ChangeWorkFolder("\\");
  }
  static std::string Root() {
    char out[kPathBufferSize];
    CopyRootPath(out);
    return out;
  }
  static std::string Work() {
    char out[kPathBufferSize];
    CopyWorkFolder(out);
    return out;
  }
  static std::string Resolved(const char* name) {
    char out[kPathBufferSize];
    ResolvePath(out, name);
    return out;
  }
  static std::string EntryName(const char* name) {
    char out[kPathBufferSize];
    PackEntryName(out, name);
    return out;
  }
};

TEST_F(PathsTest, RootPathLosesOneTrailingBackslash) {
  // Two trailing backslashes lose just one, so the third case keeps a backslash at its end.
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {{".", "."}, {"C:\\Game\\", "C:\\Game"}, {"C:\\Game\\\\", "C:\\Game\\"}, {"", ""}};
  for (const auto& c : cases) {
    ChangeRootPath(c.given);
    EXPECT_EQ(Root(), c.kept) << c.given;
  }
}

TEST_F(PathsTest, NullRootPathIsTheCurrentDirectory) {
  TempDir temp;
  ChangeRootPath(nullptr);
  EXPECT_EQ(Root(), std::filesystem::current_path().string());
}

TEST_F(PathsTest, WorkFolderIsRelativeWithATrailingBackslash) {
  // One leading backslash is dropped and a trailing one added where it is absent: "\data\" becomes
  // "data\", and "\\x" keeps its second backslash as "\x\". A lone backslash or an empty text
  // means no work folder.
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {{"\\", ""},         {"data", "data\\"},         {"\\data\\", "data\\"},
               {"\\\\x", "\\x\\"}, {"D:\\pack", "D:\\pack\\"}, {"", ""}};
  for (const auto& c : cases) {
    ChangeWorkFolder(c.given);
    EXPECT_EQ(Work(), c.kept) << c.given;
  }
}

TEST_F(PathsTest, ResolvePathRules) {
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  EXPECT_EQ(Resolved("Server.Ini"), ".\\Server.Ini");

  ChangeRootPath("C:\\Game");
  ChangeWorkFolder("data");
  EXPECT_EQ(Resolved("a.txt"), "C:\\Game\\data\\a.txt");
  EXPECT_EQ(Resolved("\\a.txt"), "C:\\Game\\a.txt");
  EXPECT_EQ(Resolved("D:\\x.txt"), "D:\\x.txt");
  // Where the system has network shares, such a name is a full path (below).
  if (!IsFullPath("\\\\server\\share")) {
    // Where this is not a full path, it is an ordinary name with a leading backslash: it is put
    // behind the root as it stands, both backslashes kept.
    EXPECT_EQ(Resolved("\\\\server\\share"), "C:\\Game\\\\server\\share");
  }

  ChangeWorkFolder("D:\\pack\\");
  EXPECT_EQ(Resolved("a.txt"), "D:\\pack\\a.txt");

  // A full path of the system's own (from the file system's root, or a network share) is kept.
  for (const char* full : {"/games/a.txt", "\\\\server\\share\\a.txt"}) {
    // Which of these forms is full depends on the system, so each is checked only where IsFullPath
    // accepts it.
    if (IsFullPath(full)) {
      EXPECT_EQ(Resolved(full), full);
    }
  }
}

TEST_F(PathsTest, PackEntryNamesAreLowered) {
  ChangeWorkFolder("Sub\\");
  EXPECT_EQ(EntryName("Data\\Map.TXT"), "sub\\data\\map.txt");
  // A leading backslash skips the work folder and is itself dropped, since pack names start
  // without one.
  EXPECT_EQ(EntryName("\\Data\\Map.TXT"), "data\\map.txt");
  // 0xD0 ends a two-byte GBK character, yet it still shields the byte after it: 0x41 stays a
  // capital while .TXT is lowered.
  EXPECT_EQ(EntryName("\\\xD6\xD0\x41.TXT"), "\xD6\xD0\x41.txt");

  char out[kPathBufferSize];
  RootRelativePath(out, "a.txt");
  // Unlike the pack name, this form keeps its case and starts with a backslash.
  EXPECT_STREQ(out, "\\Sub\\a.txt");
  RootRelativePath(out, "\\a.txt");
  EXPECT_STREQ(out, "\\a.txt");
}

TEST_F(PathsTest, TextsTooLongForTheBuffersAreRefusedNotCut) {
  const std::string longText(300, 'p');
  char out[kPathBufferSize + 16];
  // The 16 spare bytes act as a fence: a write past kPathBufferSize would replace the '#' checked
  // below.
  std::memset(out, '#', sizeof out);

  // A name that does not fit resolves to nothing rather than to a shorter, other name.
  ChangeRootPath("C:\\Game");
  ChangeWorkFolder("\\");
  EXPECT_FALSE(ResolvePath(out, longText.c_str()));
  EXPECT_STREQ(out, "");
  EXPECT_EQ(out[kPathBufferSize], '#');
  EXPECT_FALSE(PackEntryName(out, longText.c_str()));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(RootRelativePath(out, longText.c_str()));
  EXPECT_STREQ(out, "");
  // A drive letter and colon already make a full path, so no root is added; 2 + 261 = 263
  // characters still fit uncut.
  EXPECT_TRUE(ResolvePath(out, ("C:" + std::string(261, 'f')).c_str()));
  EXPECT_EQ(std::strlen(out), 263u);

  // A folder that does not fit is none: nothing resolves under it, full paths still do.
  ChangeRootPath(longText.c_str());
  EXPECT_EQ(Root(), "");
  EXPECT_FALSE(ResolvePath(out, "a.txt"));
  EXPECT_FALSE(ResolvePath(out, "\\a.txt"));
  EXPECT_TRUE(ResolvePath(out, "D:\\a.txt"));
  EXPECT_STREQ(out, "D:\\a.txt");
  ChangeRootPath("C:\\Game");
  ChangeWorkFolder(longText.c_str());
  // The refused work folder blocks only names that need it; a leading backslash goes round it.
  EXPECT_FALSE(ResolvePath(out, "a.txt"));
  EXPECT_TRUE(ResolvePath(out, "\\a.txt"));
  EXPECT_STREQ(out, "C:\\Game\\a.txt");
}

// 淺 is 9C 5C and 乗 81 5C in GBK: a backslash byte that ends a character separates nothing.
TEST_F(PathsTest, FoldersEndingInACharacterWhoseSecondByteIsABackslashStayWhole) {
  ChangeRootPath("D:\\\xD3\xCE\xCF\xB7\\\x9C\x5C");
  EXPECT_EQ(Root(), "D:\\\xD3\xCE\xCF\xB7\\\x9C\x5C");
  ChangeRootPath("D:\\\x9C\x5C\\");
  EXPECT_EQ(Root(), "D:\\\x9C\x5C");
  ChangeWorkFolder("\x81\x5C");
  EXPECT_EQ(Work(), "\x81\x5C\\");
  ChangeWorkFolder("\\\x81\x5C\\");
  EXPECT_EQ(Work(), "\x81\x5C\\");
  EXPECT_EQ(Resolved("a.txt"), "D:\\\x9C\x5C\\\x81\x5C\\a.txt");
  // The pack key keeps its byte rule: only ASCII capitals after an ASCII byte are lowered.
  EXPECT_EQ(EntryName("\\\x9C\x5C\\A.TXT"), "\x9C\x5C\\a.txt");
}

TEST_F(PathsTest, FoldersAndPathsOfAnyLengthAreKeptWhole) {
  const std::string root = "/" + std::string(4000, 'r');
  ChangeRootPath(root.c_str());
  ChangeWorkFolder("\\");
  EXPECT_EQ(ResolvePath("\\a.txt"), root + "\\a.txt");
  EXPECT_EQ(ResolvePath("a.txt"), root + "\\a.txt");
  ChangeWorkFolder(std::string(3000, 'w').c_str());
  EXPECT_EQ(ResolvePath("a.txt"), root + "\\" + std::string(3000, 'w') + "\\a.txt");
  EXPECT_EQ(PackEntryName("a.txt"), std::string(3000, 'w') + "\\a.txt");
}

TEST_F(PathsTest, NamePartsAndExtensions) {
  char text[64];
  std::strcpy(text, "a.b.c");
  ReplaceExtension(text, "txt");
  EXPECT_STREQ(text, "a.txt");
  std::strcpy(text, "abc");
  ReplaceExtension(text, "txt");
  EXPECT_STREQ(text, "abc.txt");

  const struct {
    const char* path;
    const char* fileName;
    const char* folder;
  } cases[] = {
      {"C:\\dir\\file.txt", "file.txt", "C:\\dir"},
      {"abcdef", "abcdef", ""},
      {"\\abcdef", "abcdef", ""},
      {"a\\b", "#", "#"},  // shorter than 5 characters: untouched
      {"C:\\dir\\\x9C\x5C", "\x9C\x5C", "C:\\dir"},
      {"C:\\\x9C\x5C\\file.txt", "file.txt", "C:\\\x9C\x5C"},
      {"\x9C\x5C\x81\x5Cx", "\x9C\x5C\x81\x5Cx", ""},
  };
  for (const auto& c : cases) {
    std::strcpy(text, "#");
    FileNamePart(text, c.path);
    EXPECT_STREQ(text, c.fileName) << c.path;
    std::strcpy(text, "#");
    FolderPart(text, c.path);
    EXPECT_STREQ(text, c.folder) << c.path;
  }
}

TEST_F(PathsTest, MakeFoldersSplitsOnlyAtSeparators) {
  TempDir temp;
  MakeFolders("\x9C\x5C\\\x81\x5C\\");  // 淺 and 乗 below it
  EXPECT_TRUE(
      std::filesystem::is_directory(std::filesystem::path(temp.path()) / u8"\u6DFA" / u8"\u4E57"));
  // Nothing else was made on the way.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                          std::filesystem::directory_iterator()),
            1);
  // Where a drive name is no drive (it is a folder "C:" here), its first folder may begin with
  // such a character too.
  if (IsFullPath("/x")) {
    const std::filesystem::path drive = std::filesystem::path(temp.path()) / "C:";
    std::filesystem::create_directory(drive);
    MakeFolders("C:\\\x9C\x5C\\\x81\x5C");
    EXPECT_TRUE(std::filesystem::is_directory(drive / u8"\u6DFA" / u8"\u4E57"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(PathsTest, MakeFoldersAndPathExists) {
  TempDir temp;
  // The last part becomes a folder too, with or without a trailing backslash. The checks look
  // under temp.path(), so this relies on TempDir having made its folder the current directory.
  MakeFolders("a\\b\\c\\");
  MakeFolders("\\x\\y");
  MakeFolders("a\\b");  // existing folders are no error
  MakeFolders("");
  MakeFolders(nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "/a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "/x/y"));
  temp.Write("a/file.txt", "x");
  EXPECT_EQ(PathExists("a\\b"), 1);
  EXPECT_EQ(PathExists("a\\file.txt"), 1);
  // The last part may be a pattern; the result is 1 when an entry matches it.
  EXPECT_EQ(PathExists("a\\*.txt"), 1);
  EXPECT_EQ(PathExists("a\\*.dat"), 0);
  EXPECT_EQ(PathExists("missing"), 0);
}

// A root the system gives in its marked form (a folder GBK cannot name, here jörg) takes names
// and makes folders as any other root does.
TEST_F(PathsTest, ARootGbkCannotNameWorksAsAnyOther) {
  TempDir temp;
  const std::string jorg = "j\xC3\xB6rg";
  // The bytes are UTF-8, and passing them as a u8string keeps the name independent of the local
  // code page.
  const std::filesystem::path folder(std::u8string(jorg.begin(), jorg.end()));
  std::filesystem::create_directory(folder);
  std::filesystem::current_path(folder);
  ChangeRootPath(nullptr);
  const std::string root = Root();
  ASSERT_TRUE(IsFullPath(root.c_str())) << root;
  EXPECT_EQ(Resolved("\\a.txt"), root + "\\a.txt");
  // If the marked root did not count as a full path, it would be put in front a second time.
  EXPECT_EQ(Resolved((root + "\\a.txt").c_str()), root + "\\a.txt");
  MakeFolders("\\x\\y");
  MakeFolders((root + "\\p\\q").c_str());
  // folder is a relative path, so the process must be back in the temporary folder before the
  // checks below can find it.
  std::filesystem::current_path(temp.path());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "x" / "y"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "p" / "q"));
  EXPECT_EQ(PathExists("\\x\\y"), 1);
  EXPECT_EQ(PathExists((root + "\\p\\*").c_str()), 1);
}

TEST_F(PathsTest, MakeFoldersStaysInsideItsBufferForALongRootPath) {
  TempDir temp;
  // The root fills the whole buffer: there is nothing left to scan, and nothing to overrun.
  ChangeRootPath(std::string(263, 'r').c_str());
  MakeFolders("\\x");
  MakeFolders("y\\z");
  ChangeRootPath(".");
  // With the root back at ".", this shows that the call under the overlong root did not fall back
  // to the current directory.
  EXPECT_EQ(PathExists("x"), 0);
}

TEST_F(PathsTest, CdromPathIsEmptyWithoutDriveLetters) {
  // Starting with "#" proves that the empty text was written by the call.
  char out[kPathBufferSize] = "#";
  CdromPath(out, "\\a.txt");
  EXPECT_STREQ(out, "");
}

}  // namespace
