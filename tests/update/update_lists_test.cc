// The package's text files: the version number, the member list, the root list, the names they
// may hold, and the cut of long reports.
#include <gtest/gtest.h>

#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_fixture.h"

namespace {

using Members = GameFolder::Members;

// One raw list file and what the run must take from it. The label doubles as the test's name, so
// it has to be unique and hold only letters and digits.
struct MemberListCase {
  const char* label;
  std::string listText;  // as it lies on the disk
  std::vector<std::string> taken;
};

// Found by gtest through argument-dependent lookup; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const MemberListCase& c, std::ostream* out) { *out << c.label; }

class MemberListTest : public UpdateTest, public ::testing::WithParamInterface<MemberListCase> {};

TEST_P(MemberListTest, TakesOutTheListedMembers) {
  const MemberListCase& c = GetParam();
  Members members;
  for (int i = 1; i <= 7; ++i)
    members.push_back({"m" + std::to_string(i) + ".txt", "member " + std::to_string(i)});
  game_.WritePackage(125, members, {});
  // Written after WritePackage so that the run finds the case's own bytes, odd line ends included.
  game_.WriteTool("ManualUpdateFileList.txt", c.listText);
  ASSERT_EQ(RunUpdate(), 0);
  // The comparison is by order too: the package's own three files come first, then the members in
  // the order of their lines.
  std::vector<std::string> expected = {"ManualUpateVer.txt", "ManualUpdate_0124_to_0125.mup",
                                       "ManualUpdateFileList.txt"};
  expected.insert(expected.end(), c.taken.begin(), c.taken.end());
  EXPECT_EQ(DeletedFromTool(), expected);
}

// At most five lines are read, and a skipped line uses up one of them: in the wildcard case "?",
// ".", "m1.txt", "*" and "m2.txt" are the five, so m3.txt is never reached. An empty line ends the
// list, even as the first.
INSTANTIATE_TEST_SUITE_P(
    Lists, MemberListTest,
    ::testing::Values(
        MemberListCase{"SevenNamesGiveFive",
                       "m1.txt\r\nm2.txt\r\nm3.txt\r\nm4.txt\r\nm5.txt\r\nm6.txt\r\nm7.txt\r\n",
                       {"m1.txt", "m2.txt", "m3.txt", "m4.txt", "m5.txt"}},
        MemberListCase{"WildcardLinesSkippedButCounted",
                       "?\r\n.\r\nm1.txt\r\n*\r\nm2.txt\r\nm3.txt\r\n",
                       {"m1.txt", "m2.txt"}},
        MemberListCase{"FirstLineEmpty", "\r\nm1.txt\r\n", {}},
        MemberListCase{"StopsAtEmptyLine", "m1.txt\n\nm2.txt\n", {"m1.txt"}},
        MemberListCase{"LineFeedsOnlyAndNoFinalFeed", "m1.txt\nm2.txt", {"m1.txt", "m2.txt"}},
        MemberListCase{"EmptyFile", "", {}}),
    [](const ::testing::TestParamInfo<MemberListCase>& info) {
      return std::string(info.param.label);
    });

TEST_F(UpdateTest, TakenOutMembersAreDecodedIntoTheToolFolder) {
  // Another stage reads a member the unpacking wrote: a root list taken out of the package.
  const std::string text = std::string(200000, 'r') + "tail";
  // The member is 200004 bytes long and packed with kCodecLha; the "tail" at its end would show a
  // decode that stopped early or lost its place.
  game_.WritePackage(125, RootMembers(125, {"Big.bin"}, {{"Big.bin", text}}),
                     {"Root_0125.pls", "Root_0125.dat"}, kCodecLha);
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(game_.Read("Big.bin"), text);
}

// The package holds a member under the cut name, so the lookup succeeds only if the line was cut
// at exactly 259 bytes.
TEST_F(UpdateTest, OverlongMemberLineGivesItsFirst259Bytes) {
  const std::string name(300, 'n');
  game_.WritePackage(125, {{name.substr(0, 259), "x"}}, {name, "m1.txt"});
  // The name's file cannot be created (too long for the system): what matters is the name taken.
  RunUpdate();
  // Index 3 is the first name after the package's three files. A count of 4 also shows that the 41
  // bytes left over from the long line were not taken as a name of their own.
  ASSERT_EQ(DeletedFromTool().size(), 4u);
  EXPECT_EQ(DeletedFromTool()[3], name.substr(0, 259));
}

TEST_F(UpdateTest, RootListRules) {
  // "." skipped, a name twice installed twice, reading ends at the first empty line.
  game_.WritePackage(125, RootMembers(125, {".", "A.dll", "A.dll", "", "B.dll"},
                                      {{"A.dll", "a"}, {"B.dll", "b"}}));
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(game_.Read("A.dll"), "a");
  // The data pack does hold B.dll, so only the empty line before it can keep it out.
  EXPECT_FALSE(game_.Exists("B.dll"));
}

// The list asks for no file, yet a data pack that cannot be opened still fails the run with -14.
TEST_F(UpdateTest, RootListWithEmptyFirstLineStillOpensTheDataPack) {
  game_.WritePackage(125, {{"Root_0125.pls", "\r\nA.dll\r\n"}, {"Root_0125.dat", "not a pack"}});
  EXPECT_EQ(RunUpdate(), -14);
  EXPECT_EQ(ui_.boxes.front(), Gbk("无法打开Root_0125.dat， 无法继续解压！"));
}

// The whole tail of events is compared, so any bar position between 20 and 100 would fail the
// test.
TEST_F(UpdateTest, RootListWithEmptyFirstLineLeavesTheBarAtTwenty) {
  game_.WritePackage(125, Join(RootMembers(125, {""}, {{"A.dll", "a"}}), {}));
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(EventsFrom("pos 20"),
            (std::vector<std::string>{"pos 20", "pos 100", Status("更新成功, 当前版本为:125."),
                                      "result ok", Box("更新成功！"), "close"}));
}

TEST_F(UpdateTest, NewVersionIsShownWithoutLeadingZeros) {
  game_.Write("Server.Ini", ServerIni(6, 1, 1, 1));
  game_.WritePackage(7, {}, {""});
  ASSERT_EQ(RunUpdate(), 0);
  EXPECT_EQ(ui_.statuses.back(), Gbk("更新成功, 当前版本为:7."));
  // The file name keeps its four digits, while the status shows a plain 7.
  EXPECT_EQ(DeletedFromTool()[1], "ManualUpdate_0006_to_0007.mup");
}

// Reports are cut to 255 bytes; a GBK character whose second byte falls off is dropped whole.
struct CutCase {
  size_t nameLength;
  size_t shownLength;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.nameLength << "-byte name"; }

class ReportCutTest : public UpdateTest, public ::testing::WithParamInterface<CutCase> {};

// The listed name is not among the package's members, which brings up the missing-file report with
// the name in it.
TEST_P(ReportCutTest, LongReportIsCutWithoutStrayBytes) {
  const std::string name(GetParam().nameLength, 'x');
  game_.WritePackage(125, {{"m1.txt", "x"}}, {name});
  ASSERT_EQ(RunUpdate(), -12);
  const std::string full = Gbk("更新包缺失文件" + name + "， 更新失败！");
  ASSERT_FALSE(ui_.boxes.empty());
  // substr stops at the end of the text, so a shownLength at or past the full length expects the
  // report uncut.
  EXPECT_EQ(ui_.boxes.front(), full.substr(0, GetParam().shownLength));
}

// The prefix is 14 bytes; with 240 name bytes the 255th byte is the first of "，".
INSTANTIATE_TEST_SUITE_P(Lengths, ReportCutTest,
                         ::testing::Values(CutCase{200, 14 + 200 + 22}, CutCase{240, 254},
                                           CutCase{241, 255}, CutCase{259, 255}));

struct NameCase {
  const char* name;
  bool contained;
};

// Goes through std::string so that bytes such as 0xFF are printed escaped.
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.name));
}

class RelativeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RelativeNameTest, RefusesNamesLeavingTheFolder) {
  EXPECT_EQ(IsContainedRelativeName(GetParam().name), GetParam().contained) << GetParam().name;
}

// Any ".." component is refused, even where the path would end inside the folder, as in "a/../x".
// So are "..." and ".. ", since Windows drops trailing dots and spaces. Bytes are paired as GBK
// first: in 9C 5C 5C 2E 2E 5C the first 5C belongs to the character and the second separates,
// which leaves ".." as a component.
INSTANTIATE_TEST_SUITE_P(
    Names, RelativeNameTest,
    ::testing::Values(NameCase{"Game.exe", true}, NameCase{"bin\\x.dll", true},
                      NameCase{"bin/x.dll", true}, NameCase{"..a", true}, NameCase{"a..", true},
                      NameCase{"a\\.\\b", true}, NameCase{".hidden", true},
                      NameCase{"\xB8\\..txt", true}, NameCase{"", false}, NameCase{"..", false},
                      NameCase{"..\\x", false}, NameCase{"../x", false},
                      NameCase{"a\\..\\..\\x", false}, NameCase{"a/../x", false},
                      NameCase{"a\\..", false}, NameCase{"a\\...\\x", false},
                      NameCase{"a\\.. \\x", false}, NameCase{"C:x", false},
                      NameCase{"C:\\x", false}, NameCase{"a:b", false}, NameCase{"\\x", false},
                      NameCase{"/etc/passwd", false}, NameCase{"\\\\server\\share", false},
                      // A character's second byte (淺 is 9C 5C) separates nothing.
                      NameCase{"\x9C\\..", true}, NameCase{"a\\\x9C\\..\\x", true},
                      NameCase{"\x9C\\\\..\\x", false}, NameCase{"\x80.dll", true},
                      // Names GBK cannot write: a byte 0xFF, a lead byte without a trail byte.
                      NameCase{"\xFF", false}, NameCase{"a\xFF.dll", false},
                      NameCase{"\xFF/etc\xFF\\x", false}, NameCase{"a\x81", false},
                      NameCase{"\x81\x30.dll", false}, NameCase{"\x81\x7F.dll", false}));

TEST(TextListReaderTest, ReadsLinesAndNumbersAsATextReadDoes) {
  TempDir dir;
  // A carriage return is dropped only right before a line feed, so the one inside "three\rx"
  // stays; the last line counts without a final feed.
  dir.Write("list.txt", "one\r\ntwo\n\r\nthree\rx\nlast");
  TextListReader reader;
  ASSERT_TRUE(reader.Open("list.txt"));
  std::string line;
  // Starts as true so that the check in the loop proves ReadLine sets it.
  bool cut = true;
  std::vector<std::string> lines;
  while (reader.ReadLine(&line, 10, &cut)) {
    EXPECT_FALSE(cut);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three\rx", "last"}));
  EXPECT_FALSE(TextListReader().Open("missing.txt"));

  struct IntCase {
    const char* text;
    bool found;
    int32_t value;
  };
  // Leading white space, line ends included, is skipped, and reading stops at the first byte that
  // is no digit. A number out of range is refused, not clamped: 2147483648 is one too many, while
  // -2147483648 just fits.
  for (const IntCase& c :
       {IntCase{"125abc", true, 125}, IntCase{" \r\n\t+7", true, 7}, IntCase{"-12", true, -12},
        IntCase{"2147483647", true, 2147483647}, IntCase{"-2147483648", true, INT32_MIN},
        IntCase{"2147483648", false, 0}, IntCase{"99999999999999999999", false, 0},
        IntCase{"x1", false, 0}, IntCase{"- 1", false, 0}, IntCase{"", false, 0}}) {
    dir.Write("n.txt", c.text);
    TextListReader numbers;
    ASSERT_TRUE(numbers.Open("n.txt"));
    int32_t value = 0;
    EXPECT_EQ(numbers.ReadInt(&value), c.found) << c.text;
    // On failure the test leaves open what value holds.
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(TextListReaderTest, LongLinesAreCutAndTheirRestSkipped) {
  TempDir dir;
  // With a limit of 10, the lines are exactly at it, one byte over, and far over. The line end
  // does not count towards the limit.
  dir.Write("list.txt", std::string(10, 'a') + "\r\n" + std::string(11, 'b') + "\r\n" +
                            std::string(20000, 'c') + "\nnext");
  TextListReader reader;
  ASSERT_TRUE(reader.Open("list.txt"));
  std::string line;
  bool cut = false;
  ASSERT_TRUE(reader.ReadLine(&line, 10, &cut));
  EXPECT_EQ(line, std::string(10, 'a'));
  EXPECT_FALSE(cut);
  ASSERT_TRUE(reader.ReadLine(&line, 10, &cut));
  EXPECT_EQ(line, std::string(10, 'b'));
  EXPECT_TRUE(cut);
  // Gets the third line only if the eleventh "b" was skipped with its line end.
  ASSERT_TRUE(reader.ReadLine(&line, 10, &cut));
  EXPECT_EQ(line, std::string(10, 'c'));
  EXPECT_TRUE(cut);
  ASSERT_TRUE(reader.ReadLine(&line, 10, &cut));
  // The other 19990 bytes of the long line must be gone by now.
  EXPECT_EQ(line, "next");
}

}  // namespace
