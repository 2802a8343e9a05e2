/*
 * Tests IniFile, a model of sections and keys that is loaded from text, changed by the setters and
 * written back by Save. Most tests load a short text and compare either single values or the whole
 * saved file, which shows order, line ends and dropped lines at once. The parsing rules are
 * strict: blanks count, only carriage returns end a line, and section names are cut while keys and
 * values are not. The last tests fill the model's limited memory and check that a failure leaves
 * it consistent.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/base/recording_ui.h"
#include "support/base/temp_dir.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // Writes the text as "test.ini" and loads it.
  int LoadText(const std::string& text) {
    temp_.Write("test.ini", text);
    return ini_.Load("test.ini");
  }
  std::string Saved() {
    // Saves under a different name, so the loaded "test.ini" stays as the test wrote it.
    EXPECT_EQ(ini_.Save("out.ini"), 1);
    return temp_.Read("out.ini");
  }
  std::string Value(const char* section, const char* key) {
    // One mebibyte, because the large-file test reads back a value of 800000 characters.
    std::string buffer(1 << 20, '\0');
    // GetText writes a terminator after the given number of characters, so the number passed is
    // one less than the buffer size.
    if (!ini_.GetText(section, key, buffer.data(), static_cast<int>(buffer.size()) - 1))
      return "<missing>";
    // Going through the C string ends the result at the terminator and drops the unused rest of
    // the buffer.
    return buffer.c_str();
  }

  TempDir temp_;
  IniFile ini_;
};

TEST_F(IniFileTest, SavesKeysBeforeTheFirstSectionUnderMainWithCrLfLines) {
  ASSERT_EQ(LoadText("a=1\r\n[Env]\r\nb=2\r\n"), 1);
  // Save writes a blank line after each section, the last one included.
  EXPECT_EQ(Saved(), "[MAIN]\r\na=1\r\n\r\n[Env]\r\nb=2\r\n\r\n");
}

TEST_F(IniFileTest, DropsEmptySectionsAndCommentLines) {
  // Section A has no keys and vanishes. Under B, lines that begin with a semicolon, a hash, a
  // blank, a tab, an underscore, an equals sign or a byte above ASCII are skipped, so x=1 alone
  // survives. The indented x=2 is skipped, not overwritten by it.
  ASSERT_EQ(LoadText("[A]\r\n\r\n[B]\r\n; note\r\n# note\r\n indented=1\r\n\tx=2\r\n_u=3\r\n=4\r\n"
                     "\xD6\xD0=5\r\nx=1\r\n"),
            1);
  EXPECT_EQ(Saved(), "[B]\r\nx=1\r\n\r\n");
}

TEST_F(IniFileTest, KeyNamesAndValuesKeepTheirBlanks) {
  ASSERT_EQ(LoadText("[Environment]\r\nUpdate Version = 7\r\n"), 1);
  int32_t version = 0;
  // The key in the file ends in a blank, so this name does not match: the result is 0 and the
  // default is stored.
  EXPECT_EQ(ini_.GetInt("Environment", "Update Version", -1, &version), 0);
  EXPECT_EQ(version, -1);
  EXPECT_EQ(ini_.GetInt("Environment", "Update Version ", -1, &version), 1);
  EXPECT_EQ(version, 7);
  // The text keeps the blank after the equals sign. GetInt skipped it and still read 7.
  EXPECT_EQ(Value("Environment", "Update Version "), " 7");
}

TEST_F(IniFileTest, SectionLineIsNamedByItsWholeText) {
  ASSERT_EQ(LoadText("[Environment] ;old\r\nk=v\r\n"), 1);
  // A plain name is looked up with brackets around it. The line has more text behind the bracket,
  // so it is a different name.
  EXPECT_EQ(ini_.HasSection("Environment"), 0);
  EXPECT_EQ(ini_.HasSection("[Environment] ;old"), 1);
  EXPECT_EQ(Value("[Environment] ;old", "k"), "v");
}

TEST_F(IniFileTest, LaterDuplicatesUpdateTheFirstPlace) {
  ASSERT_EQ(LoadText("[A]\r\nk=1\r\nj=2\r\n[B]\r\ny=0\r\n[A]\r\nk=3\r\nz=4\r\n"), 1);
  // The second [A] adds to the first one. k takes the value 3 but keeps its place before j, and
  // the new z goes to the end of that section.
  EXPECT_EQ(Saved(), "[A]\r\nk=3\r\nj=2\r\nz=4\r\n\r\n[B]\r\ny=0\r\n\r\n");
}

TEST_F(IniFileTest, OnlyCarriageReturnsEndLines) {
  // Bare line feeds: one line, one key holding the rest of the file.
  ASSERT_EQ(LoadText("key=a\nb=c\n[S]\nx=1"), 1);
  EXPECT_EQ(Value("MAIN", "key"), "a\nb=c\n[S]\nx=1");
  EXPECT_EQ(ini_.SectionCount(), 1);
  // The byte after a carriage return is skipped unseen, whatever it is.
  ASSERT_EQ(LoadText("a=1\rb=2\rxc=3\r"), 1);
  EXPECT_EQ(Value("MAIN", "a"), "1");
  // The b was the byte skipped after the carriage return, which leaves "=2", a line without a key
  // name. In the same way "xc=3" loses its x and becomes the key c.
  EXPECT_EQ(Value("MAIN", "b"), "<missing>");
  EXPECT_EQ(Value("MAIN", "c"), "3");
}

TEST_F(IniFileTest, KeyLineWithoutEqualsHasAnEmptyValue) {
  // The value begins after the first equals sign and later ones belong to it. The last line counts
  // even though no carriage return ends it.
  ASSERT_EQ(LoadText("[S]\r\nFlag\r\nlast=x=y"), 1);
  EXPECT_EQ(Value("S", "Flag"), "");
  EXPECT_EQ(Value("S", "last"), "x=y");
  EXPECT_EQ(Saved(), "[S]\r\nFlag=\r\nlast=x=y\r\n\r\n");
}

TEST_F(IniFileTest, NewSectionsAndKeysAreAppended) {
  ASSERT_EQ(LoadText("[A]\r\nx=1\r\n[B]\r\ny=2\r\n"), 1);
  EXPECT_EQ(ini_.SetText("New", "n", "3"), 1);
  EXPECT_EQ(ini_.SetText("A", "w", "4"), 1);
  EXPECT_EQ(ini_.SetText("A", "x", "5"), 1);
  // The new section follows all others and w follows the existing keys of A, while x is changed
  // where it stands.
  EXPECT_EQ(Saved(), "[A]\r\nx=5\r\nw=4\r\n\r\n[B]\r\ny=2\r\n\r\n[New]\r\nn=3\r\n\r\n");
}

TEST_F(IniFileTest, ClearSectionKeepsTheHeaderAndRemoveKeyUnlinksOneKey) {
  ASSERT_EQ(LoadText("[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=3\r\n"), 1);
  // The emptied section is still saved as a bare header, but a later load would drop it, as it
  // drops any section without keys.
  ini_.ClearSection("A");
  ini_.RemoveKey("B", "y");
  // Removing or clearing something that does not exist changes nothing.
  ini_.RemoveKey("B", "missing");
  ini_.RemoveKey("Missing", "z");
  ini_.ClearSection("Missing");
  EXPECT_EQ(ini_.HasSection("A"), 1);
  EXPECT_EQ(Saved(), "[A]\r\n\r\n[B]\r\nz=3\r\n\r\n");
}

TEST_F(IniFileTest, GetTextWritesAtMostMaxCharsAndATerminator) {
  ini_.SetText("S", "k", "hello");
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ini_.GetText("S", "k", buffer, 3), 1);
  // The limit does not include the terminator: 3 characters and a zero fill 4 bytes, and the fifth
  // keeps its mark. A buffer therefore needs one byte more than the limit.
  EXPECT_EQ(std::string(buffer, 5), std::string("hel\0#", 5));

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ini_.GetText("S", "missing", buffer, 3), 0);
  // For a missing key the buffer is not touched at all, not even with a terminator.
  EXPECT_EQ(buffer[0], '#');

  // The default is cut to the limit like a stored value, and the result 0 tells that it was used.
  EXPECT_EQ(ini_.GetTextOr("S", "missing", "default", buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 6), std::string("defa\0#", 6));

  // The update job's call: a 260-byte buffer and 259 characters.
  ini_.SetText("Config", "UpdateApp", std::string(300, 'u').c_str());
  // One byte longer than the 260-byte buffer, and that extra byte is marked to reveal a write past
  // the end.
  char path[261];
  path[260] = '#';
  EXPECT_EQ(ini_.GetTextOr("Config", "UpdateApp", "", path, 259), 1);
  EXPECT_EQ(std::strlen(path), 259u);
  EXPECT_EQ(path[260], '#');
}

TEST_F(IniFileTest, IntegersReadAsDecimalPrefixes) {
  // Reading stops at the first character that does not fit, so "0x10" gives 0, and numbers out of
  // range stop at the nearest limit. In the last two cases one more blank pushes the 5 from within
  // the 31 characters to just outside them.
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {{"12abc", 12},
               {"abc", 0},
               {"", 0},
               {"  -5", -5},
               {"+7", 7},
               {"0x10", 0},
               {"99999999999", INT32_MAX},
               {"-99999999999", INT32_MIN},
               // only the first 31 characters are read
               {"                              5", 5},
               {"                               5", 0}};
  for (const auto& c : cases) {
    ini_.SetText("S", "k", c.value);
    int32_t out = -1;
    // The result says whether the key exists, not whether its value is a number: "abc" and the
    // empty value also return 1.
    EXPECT_EQ(ini_.GetInt("S", "k", -1, &out), 1) << c.value;
    EXPECT_EQ(out, c.expected) << c.value;
  }
  int32_t out = 0;
  EXPECT_EQ(ini_.GetInt("S", "missing", 42, &out), 0);
  EXPECT_EQ(out, 42);
}

TEST_F(IniFileTest, PairsAndMultiValueForms) {
  ini_.SetIntPair("S", "pair", -1, 2);
  EXPECT_EQ(Value("S", "pair"), "-1,2");
  int32_t a = 9, b = 9;
  ini_.GetIntPair("S", "pair", &a, &b);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 2);
  // With one number present, the second output is set to 0 and does not keep its former 2.
  ini_.SetText("S", "single", "5");
  ini_.GetIntPair("S", "single", &a, &b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
  a = b = 9;
  ini_.GetIntPair("S", "missing", &a, &b);
  // For a missing key both outputs stay as they were, 9 and 9.
  EXPECT_EQ(a + b, 18);

  ini_.SetFloat("S", "f", 1.5f);
  EXPECT_EQ(Value("S", "f"), "1.500000");
  float x = 0;
  EXPECT_EQ(ini_.GetFloat("S", "f", 0.0f, &x), 1);
  // Exact comparison works because 1.5, like the other fractions used here, has an exact binary
  // form and survives the six decimals.
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(ini_.GetFloat("S", "missing", 2.5f, &x), 0);
  EXPECT_EQ(x, 2.5f);
  ini_.SetFloatPair("S", "fp", 0.25f, -3.0f);
  EXPECT_EQ(Value("S", "fp"), "0.250000,-3.000000");
  float y = 0;
  ini_.GetFloatPair("S", "fp", &x, &y);
  EXPECT_EQ(x, 0.25f);
  EXPECT_EQ(y, -3.0f);

  // Filled with 7 so that an element which was not written can be recognised.
  int32_t four[4] = {7, 7, 7, 7};
  ini_.SetText("S", "three", "1,2,3");
  // The result is the count of numbers read, and the elements beyond it are left alone.
  EXPECT_EQ(ini_.GetInt4("S", "three", four), 3);
  EXPECT_EQ(four[2], 3);
  EXPECT_EQ(four[3], 7);
  ini_.SetText("S", "empty", "");
  // An empty value gives -1 and a missing key gives 0, so a caller that tests for zero alone would
  // miss the first.
  EXPECT_EQ(ini_.GetInt4("S", "empty", four), -1);
  EXPECT_EQ(ini_.GetInt4("S", "missing", four), 0);
  float floats[4] = {0, 0, 0, 9};
  ini_.SetText("S", "f3", "0.5,1.5,2.5");
  EXPECT_EQ(ini_.GetFloat3("S", "f3", floats), 3);
  EXPECT_EQ(floats[2], 2.5f);
  // Asking for four numbers where three are stored still returns 3, and the last element keeps its
  // 9.
  EXPECT_EQ(ini_.GetFloat4("S", "f3", floats), 3);
  EXPECT_EQ(floats[3], 9.0f);
}

TEST_F(IniFileTest, FlagIsTrueOnlyForACapitalT) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"True", 1}, {"T", 1}, {"true", 0}, {"1", 0}, {"", 0}};
  for (const auto& c : cases) {
    ini_.SetText("S", "flag", c.value);
    // Starts at 7, neither true nor false, so a missing write cannot pass for a result.
    int out = 7;
    ini_.GetFlag("S", "flag", &out);
    EXPECT_EQ(out, c.expected) << c.value;
  }
  int out = 7;
  ini_.GetFlag("S", "missing", &out);
  // There is no default for flags: the variable keeps its value when the key is missing, so
  // callers must set it beforehand.
  EXPECT_EQ(out, 7);
}

TEST_F(IniFileTest, HexBytesAreCapitalPairs) {
  const uint8_t bytes[] = {0x0A, 0xFF};
  ini_.SetHexBytes("S", "hex", bytes, 2);
  EXPECT_EQ(Value("S", "hex"), "0AFF");
  // The third byte lies outside the two requested and must keep its value.
  uint8_t out[3] = {1, 2, 3};
  ini_.GetHexBytes("S", "hex", out, 2);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 3);

  uint8_t untouched[3] = {1, 2, 3};
  // Three bytes would need six digits and the value has four. Nothing is written, not even the two
  // bytes that are there.
  ini_.GetHexBytes("S", "hex", untouched, 3);
  ini_.GetHexBytes("S", "missing", untouched, 2);
  EXPECT_EQ(untouched[0], 1);
  EXPECT_EQ(untouched[1], 2);
  // Small letters are no hex digits: each counts as its code - 55, and only 8 bits are kept.
  ini_.SetText("S", "lower", "0aff");
  ini_.GetHexBytes("S", "lower", out, 2);
  // 'a' is 97 - 55 = 42, so "0a" gives 0 * 16 + 42 = 0x2A. 'f' is 47, so "ff" gives 47 * 16 + 47 =
  // 799 = 0x31F, of which 0x1F remains.
  EXPECT_EQ(out[0], 0x2A);
  EXPECT_EQ(out[1], 0x1F);

  uint8_t many[256] = {};
  // 255 bytes, or 510 digits, is the most that can be stored. With 256 the call stores no key at
  // all, while 0 bytes store an empty value.
  ini_.SetHexBytes("S", "max", many, 255);
  EXPECT_EQ(Value("S", "max"), std::string(510, '0'));
  ini_.SetHexBytes("S", "over", many, 256);
  EXPECT_EQ(Value("S", "over"), "<missing>");
  ini_.SetHexBytes("S", "none", many, 0);
  EXPECT_EQ(Value("S", "none"), "");
}

TEST_F(IniFileTest, WalksSectionsAndKeysInOrder) {
  ASSERT_EQ(LoadText("top=0\r\n[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n"), 1);
  std::string sections;
  // An empty name starts the walk. The same buffer then passes in the previous name and receives
  // the next one, so the previous name must be read before the buffer is overwritten.
  char name[IniFile::kSectionNameSize] = "";
  while (ini_.NextSection(name, name)) sections += name;
  EXPECT_EQ(sections, "[MAIN][A][B]");
  EXPECT_EQ(ini_.SectionCount(), 3);
  // A name that is not in the model ends the walk instead of starting it again.
  EXPECT_EQ(ini_.NextSection("Missing", name), 0);

  std::string keys;
  // Keys are walked like sections, starting from an empty name, but come back without brackets.
  char key[64] = "";
  while (ini_.NextKey("A", key, key)) keys += key;
  EXPECT_EQ(keys, "xy");
  EXPECT_EQ(ini_.NextKey("Missing", "", key), 0);
  EXPECT_EQ(ini_.NextKey("A", "missing", key), 0);
  ini_.ClearSection("B");
  // The section still exists but has no first key to return.
  EXPECT_EQ(ini_.NextKey("B", "", key), 0);

  IniFile empty;
  EXPECT_EQ(empty.NextSection("", name), 0);
  EXPECT_EQ(empty.SectionCount(), 0);
}

TEST_F(IniFileTest, LongSectionNamesAreCutToTheNameBuffer) {
  const std::string bare(300, 'n');
  ASSERT_EQ(ini_.SetText(bare.c_str(), "k", "v"), 1);
  char name[IniFile::kSectionNameSize];
  ASSERT_EQ(ini_.NextSection("", name), 1);
  // The brackets are added and count towards the limit: 1 + 29 + 1 = 31 characters. The closing
  // bracket survives because the name is cut before it is added.
  EXPECT_EQ(std::string(name), "[" + std::string(29, 'n') + "]");
  // A lookup works with the shortened name, either plain or in its brackets.
  EXPECT_EQ(ini_.HasSection(std::string(29, 'n').c_str()), 1);
  EXPECT_EQ(ini_.HasSection(name), 1);

  // A name that already begins with a bracket is taken as it is, so the cut at 31 characters
  // leaves it without a closing one.
  const std::string bracketed = "[" + std::string(299, 'b');
  ASSERT_EQ(ini_.SetText(bracketed.c_str(), "k", "v"), 1);
  ASSERT_EQ(ini_.NextSection(name, name), 1);
  EXPECT_EQ(std::string(name), bracketed.substr(0, 31));

  // A long section line in a file is cut the same way; keys and values have no limit.
  const std::string longKey(300, 'k');
  ASSERT_EQ(LoadText(bracketed + "\r\n" + longKey + "=" + std::string(5000, 'v') + "\r\n"), 1);
  // The lookup cuts its argument by the same rule, so the full 300-character name still finds the
  // section.
  EXPECT_TRUE(Value(bracketed.c_str(), longKey.c_str()) == std::string(5000, 'v'));
  EXPECT_EQ(ini_.HasSection(bracketed.substr(0, 31).c_str()), 1);
}

TEST_F(IniFileTest, FailedLoadsLeaveTheIniEmpty) {
  RecordingUi ui(true);
  ini_.SetText("S", "k", "v");
  // An empty file name is refused before the model is cleared, so S is still there. A name that
  // cannot be opened, as below, empties the model and sends a debug line.
  EXPECT_EQ(ini_.Load(""), 0);
  EXPECT_EQ(ini_.HasSection("S"), 1);
  EXPECT_TRUE(ui.debugLines.empty());

  EXPECT_EQ(ini_.Load("missing.ini"), 0);
  EXPECT_EQ(ini_.SectionCount(), 0);
  ASSERT_EQ(ui.debugLines.size(), 1u);
  EXPECT_EQ(ui.debugLines[0], "Can't open ini file : missing.ini");
}

TEST_F(IniFileTest, SaveWritesAnEmptyFileForAnEmptyIniAndReplacesTheOldFile) {
  temp_.Write("out.ini", "old contents");
  namespace fs = std::filesystem;
  // The old file is made read-only as well, and Save has to replace it all the same.
  fs::permissions(temp_.path() + "/out.ini", fs::perms::owner_read);
  EXPECT_EQ(Saved(), "");
  EXPECT_FALSE(temp_.Exists("out.ini.tmp"));
  EXPECT_EQ(ini_.Save(""), 0);
  EXPECT_EQ(ini_.Save("missing-folder\\out.ini"), 0);
}

TEST_F(IniFileTest, FailedSaveKeepsWhatWasThere) {
  temp_.Write("folder/inside.txt", "x");
  ini_.SetText("S", "k", "v");
  // The target cannot be replaced, so the failure comes after the new contents were prepared. The
  // temporary file must be gone afterwards.
  EXPECT_EQ(ini_.Save("folder"), 0);  // a folder cannot be replaced by a file
  EXPECT_EQ(temp_.Read("folder/inside.txt"), "x");
  EXPECT_FALSE(temp_.Exists("folder.tmp"));
}

TEST_F(IniFileTest, RandomBytesLoadAndSaveStably) {
  // A fixed start value gives the same bytes on every run, so a failure can be repeated. The
  // arithmetic is unsigned and wraps without undefined behaviour.
  uint32_t state = 12345;
  std::string bytes(20000, '\0');
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    // Mostly letters, '=', '[', ']' and line ends, so that many lines become keys and sections.
    static const char kAlphabet[] = "ab1Z=[]\r\n;\xD6 \0";
    // One byte in four can be any value. The others come from the 13 characters of the alphabet,
    // the written zero byte among them.
    c = (state >> 16) % 4 == 0 ? static_cast<char>(state >> 8) : kAlphabet[(state >> 8) % 13];
  }
  ASSERT_EQ(LoadText(bytes), 1);
  const std::string first = Saved();
  EXPECT_GT(ini_.SectionCount(), 1);
  ASSERT_EQ(ini_.Load("out.ini"), 1);
  // The first save drops what the parser ignores and merges duplicates. From then on, loading and
  // saving must not change a single byte.
  EXPECT_EQ(Saved(), first);
}

TEST_F(IniFileTest, LoadsFilesLargerThanTenDefaultChunks) {
  std::string text = "[Big]\r\n";
  for (int i = 0; i < 7000; ++i)
    text += "key" + std::to_string(i) + "=" + std::string(90, 'v') + "\r\n";
  // This one value is larger than ten default chunks together, so loading cannot depend on the
  // default chunk size.
  text += "huge=" + std::string(800000, 'h') + "\r\n";
  ASSERT_GT(text.size(), 10u * 65536u);
  ASSERT_EQ(LoadText(text), 1);
  EXPECT_EQ(Value("Big", "key0"), std::string(90, 'v'));
  EXPECT_EQ(Value("Big", "key6999"), std::string(90, 'v'));
  EXPECT_EQ(Value("Big", "huge").size(), 800000u);
  // The text is already in the form Save writes, so just the blank line after the section is
  // added.
  EXPECT_EQ(Saved(), text + "\r\n");
}

TEST_F(IniFileTest, RunningOutOfChunksFailsWithoutChangingTheModel) {
  RecordingUi ui;
  // Two such values do not fit into one chunk of 65536 bytes, so each takes up a chunk.
  const std::string big(65000, 'x');
  int stored = 0;
  // The bound of 20 ends the loop even if the memory never runs out.
  while (stored < 20 && ini_.SetText("S", ("k" + std::to_string(stored)).c_str(), big.c_str()))
    ++stored;
  // The first key shares the first chunk with its section; every later value needs a chunk.
  EXPECT_EQ(stored, 10);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "MemStack : Chunk over flow");
  // A failed call must not leave its new section behind without the key.
  EXPECT_EQ(ini_.SetText("New", "k", big.c_str()), 0);
  EXPECT_EQ(ini_.HasSection("New"), 0);
  char key[16] = "";
  int keys = 0;
  while (ini_.NextKey("S", key, key)) ++keys;
  // The eleventh key was refused, and the walk confirms that it was not linked half-finished.
  EXPECT_EQ(keys, 10);

  // A file that needs more than the ten chunks fails to load and leaves the ini empty.
  // Each 4-byte line "ab\r\n" becomes a key whose node and texts take about ten times that.
  std::string text;
  for (int s = 0; s < 58; ++s) {
    text += "[s" + std::to_string(s) + "]\r\n";
    // The two letters are the high and low half of k, so k = 17 gives "bb". All 256 names in a
    // section differ, and none merely updates an earlier key.
    for (int k = 0; k < 256; ++k)
      text += {static_cast<char>('a' + k / 16), static_cast<char>('a' + k % 16), '\r', '\n'};
  }
  // The text itself is smaller than one default chunk: 58 * 256 keys of 4 bytes are 59392, plus
  // the headers. What runs out is the memory for the keys, not the room for the file.
  ASSERT_LT(text.size(), 65536u);
  EXPECT_EQ(LoadText(text), 0);
  EXPECT_EQ(ini_.SectionCount(), 0);
}

}  // namespace
