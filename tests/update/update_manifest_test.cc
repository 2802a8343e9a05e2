// The manifest text: what the reader takes, what it refuses and where, and that the writer's
// text reads back as written.
#include "update/update_manifest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/paths.h"

namespace {

using ReadResult = UpdateManifest::ReadResult;

const std::string kHead = "MendwellManifest 1\r\nVersion 125\r\n";
// SHA-256 of "" and of "abc".
const std::string kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// Goes with size 3 where a record describes "abc". The manifest cannot check that pairing, as it
// never sees the file: a record of size 0 with this hash is accepted further down.
const std::string kAbcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// 更新\乗.txt: the second byte of 乗 is '\'.
const std::string kGbkName = "\xB8\xFC\xD0\xC2\\\x81\x5C.txt";
// Two cases cut this record's end: without its last two characters it has no line end, and without
// the last one it stops at a lone CR.
const std::string kReadme = "R 3 " + kAbcHash + " Readme.txt\r\n";
// Keys from docs/pack_format.md.
const std::string kMapEntry = "E 40560E33 0 " + kEmptyHash + " data\\Map.txt\r\n";

// Takes two hex digits for each byte, so "ba78..." gives 0xBA, then 0x78. The string must hold two
// digits for every byte of the digest; a much shorter one makes substr or stoi throw.
UpdateManifest::Digest DigestOf(const std::string& hex) {
  UpdateManifest::Digest digest{};
  for (size_t i = 0; i < digest.size(); ++i)
    digest[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return digest;
}

// Passes the length along with the pointer, so a NUL inside a text reaches the reader instead of
// ending the text early. `line` may stay null when the caller does not need the position.
ReadResult ReadText(UpdateManifest* manifest, const std::string& text, size_t* line = nullptr) {
  return manifest->Read(text.data(), text.size(), line);
}

TEST(UpdateManifestTest, ReadsEveryKindOfRecord) {
  // One record of each shape: a root name with blanks in it, an empty root file with a GBK name,
  // an entry with a name and one without. A name runs to the line end, so the blank before ".txt"
  // belongs to it.
  const std::string text = kHead + "R 3 " + kAbcHash + " Data\\My File .txt\r\n" + "R 0 " +
                           kEmptyHash + " " + kGbkName + "\r\n" + kMapEntry + "E 8511AB55 3 " +
                           kAbcHash + "\r\n";
  UpdateManifest manifest;
  size_t line = 99;
  ASSERT_EQ(ReadText(&manifest, text, &line), ReadResult::kOk) << line;
  EXPECT_EQ(manifest.version(), 125);
  // Asserted, not expected: the lines below index the list and would read past its end if a record
  // were lost.
  ASSERT_EQ(manifest.rootFiles().size(), 2u);
  EXPECT_EQ(manifest.rootFiles()[0].name, "Data\\My File .txt");
  EXPECT_EQ(manifest.rootFiles()[0].size, 3u);
  EXPECT_EQ(manifest.rootFiles()[0].sha256, DigestOf(kAbcHash));
  EXPECT_EQ(manifest.rootFiles()[1].name, kGbkName);
  ASSERT_EQ(manifest.entries().size(), 2u);
  EXPECT_EQ(manifest.entries()[0].key, 0x40560E33u);
  EXPECT_EQ(manifest.entries()[0].name, "data\\Map.txt");
  EXPECT_EQ(manifest.entries()[1].key, 0x8511AB55u);
  // An entry without a name is kept with an empty one; its key alone identifies it.
  EXPECT_EQ(manifest.entries()[1].name, "");
  EXPECT_EQ(manifest.entries()[1].sha256, DigestOf(kAbcHash));
  // Byte for byte the text that was read, so the order of the records and the spelling of names
  // must survive reading.
  EXPECT_EQ(manifest.Text(), text);

  // Root names are found as the system finds files; entries by key.
  ASSERT_NE(manifest.FindRootFile("data\\MY FILE .TXT"), nullptr);
  EXPECT_EQ(manifest.FindRootFile("Data\\My File .txt")->size, 3u);
  // Case is folded in the lookup, but blanks are not: this name lacks only the one before ".txt".
  EXPECT_EQ(manifest.FindRootFile("Data\\My File.txt"), nullptr);
  ASSERT_NE(manifest.FindEntry(0x8511AB55), nullptr);
  EXPECT_EQ(manifest.FindEntry(0x8511AB55)->size, 3u);
  // This is the key of "readme.txt", which the manifest does not list.
  EXPECT_EQ(manifest.FindEntry(0x5934113E), nullptr);
}

TEST(UpdateManifestTest, ReadsAManifestWithoutRecords) {
  UpdateManifest manifest;
  ASSERT_EQ(ReadText(&manifest, kHead), ReadResult::kOk);
  EXPECT_EQ(manifest.version(), 125);
  EXPECT_TRUE(manifest.rootFiles().empty());
  EXPECT_EQ(manifest.Text(), kHead);
}

// One text the reader must refuse. The name becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct Bad {
  const char* name;
  std::string text;
  ReadResult result;
  // Counted from 1; 0 when the text is refused as a whole, before a line can be blamed.
  size_t line;
};

void PrintTo(const Bad& bad, std::ostream* out) { *out << bad.name; }

// One digit short. With a "g" behind it the length is right again, so that case can fail only on
// the character.
const std::string kHash63 = kAbcHash.substr(1);
// The same digest as kAbcHash. Hashes are taken in lower case only, and keys in upper case only.
const std::string kUpperHash = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";

const Bad kBadTexts[] = {
    {"empty", "", ReadResult::kBadFormatLine, 1},
    {"other_magic", "Manifest 1\r\nVersion 125\r\n", ReadResult::kBadFormatLine, 1},
    {"later_format", "MendwellManifest 2\r\nVersion 125\r\n", ReadResult::kUnknownFormatVersion, 1},
    {"format_zero_padded", "MendwellManifest 01\r\nVersion 125\r\n", ReadResult::kBadFormatLine, 1},
    {"no_version_line", "MendwellManifest 1\r\n", ReadResult::kBadVersionLine, 2},
    {"version_zero", "MendwellManifest 1\r\nVersion 0\r\n", ReadResult::kBadVersionLine, 2},
    {"version_padded", "MendwellManifest 1\r\nVersion 0125\r\n", ReadResult::kBadVersionLine, 2},
    {"version_negative", "MendwellManifest 1\r\nVersion -1\r\n", ReadResult::kBadVersionLine, 2},
    {"version_past_32_bits", "MendwellManifest 1\r\nVersion 2147483648\r\n",
     ReadResult::kBadVersionLine, 2},
    {"record_before_version", "MendwellManifest 1\r\n" + kReadme, ReadResult::kBadVersionLine, 2},
    {"line_feed_only", "MendwellManifest 1\nVersion 125\n", ReadResult::kBadLineEnd, 1},
    {"no_final_line_end", kHead + kReadme.substr(0, kReadme.size() - 2), ReadResult::kBadLineEnd,
     3},
    {"final_cr_only", kHead + kReadme.substr(0, kReadme.size() - 1), ReadResult::kBadLineEnd, 3},
    {"cr_inside_a_name", kHead + "R 3 " + kAbcHash + " Read\rme.txt\r\n", ReadResult::kBadLineEnd,
     3},
    {"empty_line", kHead + "\r\n", ReadResult::kBadRecord, 3},
    {"unknown_record", kHead + "X 3 " + kAbcHash + " Readme.txt\r\n", ReadResult::kBadRecord, 3},
    {"root_without_name", kHead + "R 3 " + kAbcHash + "\r\n", ReadResult::kBadRecord, 3},
    {"root_after_entry", kHead + kMapEntry + kReadme, ReadResult::kBadRecord, 4},
    {"two_blanks", kHead + "R  3 " + kAbcHash + " Readme.txt\r\n", ReadResult::kBadSize, 3},
    {"size_padded", kHead + "R 03 " + kAbcHash + " Readme.txt\r\n", ReadResult::kBadSize, 3},
    {"size_of_64_mib", kHead + "R 67108864 " + kAbcHash + " Readme.txt\r\n", ReadResult::kBadSize,
     3},
    {"size_overflowing", kHead + "R 18446744073709551619 " + kAbcHash + " Readme.txt\r\n",
     ReadResult::kBadSize, 3},
    {"size_signed", kHead + "R +3 " + kAbcHash + " Readme.txt\r\n", ReadResult::kBadSize, 3},
    {"hash_upper_case", kHead + "R 3 " + kUpperHash + " Readme.txt\r\n", ReadResult::kBadHash, 3},
    {"hash_short", kHead + "R 3 " + kHash63 + " Readme.txt\r\n", ReadResult::kBadHash, 3},
    {"hash_not_hex", kHead + "R 3 " + kHash63 + "g Readme.txt\r\n", ReadResult::kBadHash, 3},
    {"entry_hash_long", kHead + "E 8511AB55 3 " + kAbcHash + "0\r\n", ReadResult::kBadHash, 3},
    {"key_lower_case", kHead + "E 40560e33 0 " + kEmptyHash + "\r\n", ReadResult::kBadKey, 3},
    {"key_short", kHead + "E 40560E3 0 " + kEmptyHash + "\r\n", ReadResult::kBadKey, 3},
    {"name_with_tab", kHead + "R 3 " + kAbcHash + " Read\tme.txt\r\n", ReadResult::kBadName, 3},
    {"name_with_nul", kHead + "R 3 " + kAbcHash + " Read" + std::string(1, '\0') + ".txt\r\n",
     ReadResult::kBadName, 3},
    {"name_empty", kHead + "R 3 " + kAbcHash + " \r\n", ReadResult::kBadName, 3},
    {"name_leaving_root", kHead + "R 3 " + kAbcHash + " bin\\..\\..\\x.txt\r\n",
     ReadResult::kBadName, 3},
    {"name_absolute", kHead + "R 3 " + kAbcHash + " \\Readme.txt\r\n", ReadResult::kBadName, 3},
    {"name_with_drive", kHead + "R 3 " + kAbcHash + " C:Readme.txt\r\n", ReadResult::kBadName, 3},
    {"name_with_slash", kHead + "R 3 " + kAbcHash + " bin/x.txt\r\n", ReadResult::kBadName, 3},
    {"name_doubled_separator", kHead + "R 3 " + kAbcHash + " bin\\\\x.txt\r\n",
     ReadResult::kBadName, 3},
    {"name_dot_component", kHead + "R 3 " + kAbcHash + " bin\\.\\x.txt\r\n", ReadResult::kBadName,
     3},
    {"root_name_too_long", kHead + "R 3 " + kAbcHash + " " + std::string(1023, 'n') + "\r\n",
     ReadResult::kBadName, 3},
    {"entry_name_too_long",
     kHead + "E 8511AB55 3 " + kAbcHash + " " + std::string(264, 'n') + "\r\n",
     ReadResult::kBadName, 3},
    {"entry_blank_without_name", kHead + "E 8511AB55 3 " + kAbcHash + " \r\n", ReadResult::kBadName,
     3},
    {"entry_name_of_another_key", kHead + "E 8511AB55 3 " + kAbcHash + " abd\r\n",
     ReadResult::kKeyMismatch, 3},
    {"root_name_twice", kHead + kReadme + "R 0 " + kEmptyHash + " README.TXT\r\n",
     ReadResult::kDuplicateName, 4},
    {"key_twice", kHead + kMapEntry + "E 40560E33 3 " + kAbcHash + "\r\n",
     ReadResult::kDuplicateKey, 4},
    // Another spelling of the same name has the same key.
    {"entry_name_twice", kHead + kMapEntry + "E 40560E33 0 " + kEmptyHash + " DATA/map.txt\r\n",
     ReadResult::kDuplicateKey, 4},
    {"line_too_long", kHead + "R 3 " + kAbcHash + " " + std::string(1100, 'n') + "\r\n",
     ReadResult::kLineTooLong, 3},
    {"line_too_long_without_end", kHead + std::string(5000, 'n'), ReadResult::kLineTooLong, 3},
    {"text_too_large", kHead + std::string(UpdateManifest::kMaxTextBytes, 'n'),
     ReadResult::kTooLarge, 0},
};

class UpdateManifestBadTest : public ::testing::TestWithParam<Bad> {};

// Reads a good manifest and then the bad text into the same object, which must end up empty rather
// than keep the old records or those read before the bad line.
TEST_P(UpdateManifestBadTest, IsRefusedAtItsLine) {
  const Bad& bad = GetParam();
  UpdateManifest manifest;
  // What a refused text held before is gone.
  ASSERT_EQ(ReadText(&manifest, kHead + kReadme + kMapEntry), ReadResult::kOk);
  // No case expects 99, so a reader that leaves the line unset fails the comparison, also where 0
  // is expected.
  size_t line = 99;
  // On a failure the message reads the text again, without `line`, so the position checked next is
  // still that of the first read.
  EXPECT_EQ(ReadText(&manifest, bad.text, &line), bad.result)
      << UpdateManifest::Describe(ReadText(&manifest, bad.text));
  EXPECT_EQ(line, bad.line);
  // 0 marks an empty manifest; neither the reader nor SetVersion accepts it as a version.
  EXPECT_EQ(manifest.version(), 0);
  EXPECT_TRUE(manifest.rootFiles().empty());
  EXPECT_TRUE(manifest.entries().empty());
  // The good text listed this name, so the lookup must be emptied together with the list.
  EXPECT_EQ(manifest.FindRootFile("Readme.txt"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Texts, UpdateManifestBadTest, ::testing::ValuesIn(kBadTexts),
                         [](const ::testing::TestParamInfo<Bad>& info) { return info.param.name; });

// The writer adds nothing the reader would refuse, so that its text always reads back.
TEST(UpdateManifestTest, WriterRefusesWhatTheReaderWould) {
  // Refused and accepted calls alternate on one manifest; the text compared at the end shows that
  // a refused call left nothing behind.
  const UpdateManifest::Digest digest = DigestOf(kAbcHash);
  UpdateManifest manifest;
  EXPECT_FALSE(manifest.SetVersion(0));
  ASSERT_TRUE(manifest.SetVersion(7));
  EXPECT_FALSE(manifest.AddRootFile("", 3, digest));
  // Written out as it stands, this name would end its line and start a second record.
  EXPECT_FALSE(manifest.AddRootFile("a\r\nR 3 x", 3, digest));
  EXPECT_FALSE(manifest.AddRootFile("..\\up.txt", 3, digest));
  EXPECT_FALSE(manifest.AddRootFile("big.bin", UpdateManifest::kMaxSize + 1, digest));
  ASSERT_TRUE(manifest.AddRootFile("bin\\Run me.txt", 3, digest));
  // Differs from the name just added only in case, so it counts as the same file.
  EXPECT_FALSE(manifest.AddRootFile("BIN\\run ME.txt", 3, digest));
  EXPECT_FALSE(manifest.AddEntry(0x8511AB55, "abd", 3, digest));
  // The key is that of "abc" in any case, so "ABC" fits it while "abd" above does not.
  ASSERT_TRUE(manifest.AddEntry(0x8511AB55, "ABC", 3, digest));
  // The key is already taken, and leaving out the name does not make it a new entry.
  EXPECT_FALSE(manifest.AddEntry(0x8511AB55, "", 3, digest));
  // Root files must come before the first entry, as in the reader's root_after_entry case.
  EXPECT_FALSE(manifest.AddRootFile("late.txt", 3, digest));
  ASSERT_TRUE(manifest.AddEntry(0x12345678, "", 0, digest));
  EXPECT_EQ(manifest.Text(), "MendwellManifest 1\r\nVersion 7\r\nR 3 " + kAbcHash +
                                 " bin\\Run me.txt\r\nE 8511AB55 3 " + kAbcHash +
                                 " ABC\r\nE 12345678 0 " + kAbcHash + "\r\n");
}

// Uses the highest version and the largest size, then adds entries until one is refused.
TEST(UpdateManifestTest, WriterStopsShortOfTheTextLimit) {
  UpdateManifest manifest;
  ASSERT_TRUE(manifest.SetVersion(INT32_MAX));
  // Counts up so that no key repeats and only the text limit can end the loop. Afterwards it
  // equals the number of entries accepted.
  uint32_t key = 0;
  while (manifest.AddEntry(key, "", UpdateManifest::kMaxSize, DigestOf(kAbcHash))) ++key;
  const std::string text = manifest.Text();
  EXPECT_LE(text.size(), UpdateManifest::kMaxTextBytes);
  // A record here takes 78 characters besides its size, so at most 88 with a ten-digit one.
  // Stopping more than 100 short would mean that something other than the limit refused the entry.
  EXPECT_GT(text.size(), UpdateManifest::kMaxTextBytes - 100);
  UpdateManifest read;
  ASSERT_EQ(ReadText(&read, text), ReadResult::kOk);
  EXPECT_EQ(read.entries().size(), key);
}

// The update job sets a work folder of its own; a manifest's keys must not follow it.
TEST(UpdateManifestTest, KeysOfNamesIgnoreTheWorkFolder) {
  // The work folder outlives this test, so it is saved here and put back at the end. The checks
  // between are EXPECTs, because a failed ASSERT would return before the restore.
  char previous[kPathBufferSize];
  CopyWorkFolder(previous);
  ChangeWorkFolder("Sub\\");
  EXPECT_EQ(UpdateManifest::KeyOfName("readme.txt"), 0x5934113Eu);
  // A leading separator and the case of letters do not change the key: it is the one kMapEntry
  // gives for "data\Map.txt".
  EXPECT_EQ(UpdateManifest::KeyOfName("\\Data\\Map.TXT"), 0x40560E33u);
  ChangeWorkFolder(previous);
}

}  // namespace
