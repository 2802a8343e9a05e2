/*
 * Builds packs byte by byte, merges updates into them on disk and compares the outcome with a pack
 * built directly from the entries expected to survive. Most tests write "Patch.dat" into a
 * temporary folder, run a merger over it and read the file back, so header, index order and data
 * placement are checked at once. The merger is driven as OpenTarget, then LoadUpdate or AddEntry,
 * then WriteMerged, either directly or through MergeInto. Images that a proper writer would not
 * produce are put together from StoreForm and PackWriter::RawImage. Failing cases also check that
 * the old target is still there, byte for byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/mem_alloc.h"
#include "codec/codec_factory.h"
#include "pack/pack_list.h"
#include "pack/pack_merger.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"
#include "support/platform/fault_env.h"

namespace {

// "读取原始包", "重组更新包", "文件无法写入"
const std::string kReadTarget = "\xB6\xC1\xC8\xA1\xD4\xAD\xCA\xBC\xB0\xFC";
const std::string kWritePack = "\xD6\xD8\xD7\xE9\xB8\xFC\xD0\xC2\xB0\xFC";
const std::string kCannotWrite = "\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB";

// Low byte first, the order of the block table: LE16(100) gives the bytes 64 00 in hex.
std::string LE16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The stored form of plain bytes in a store-codec pack, built by hand: full blocks raw (table
// value 0), a short last block stored with its size.
std::string StoreForm(const std::string& plain) {
  // The whole table comes before the first block. "abc" becomes 03 00 followed by the three
  // letters, 5 bytes in all; an empty string has no blocks and so gives an empty form.
  std::string table;
  for (size_t at = 0; at < plain.size(); at += kPackBlockSize) {
    size_t n = std::min<size_t>(kPackBlockSize, plain.size() - at);
    // Only 0 marks a block as raw. A non-zero value is the stored size of a block that goes
    // through the pack's codec, and the store codec's form of a block is the same bytes again. So
    // a short last block still needs a codec that can read it, which the tests on foreign codecs
    // below depend on.
    table += LE16(n == kPackBlockSize ? 0 : static_cast<uint16_t>(n));
  }
  return table + plain;
}

// Stage reports and progress calls share this one record type, so a single list can show how the
// two interleave; progress calls carry the text "progress".
struct Stage {
  uint32_t done;
  uint32_t total;
  std::string text;
};

// Records the stages and the progress calls in the order they came.
class EventLog final : public MergeReporter {
 public:
  // The text is copied into a std::string, so the log does not depend on how long the reporter's
  // pointer stays valid.
  void ReportStage(int stage, uint32_t done, uint32_t total, const char* text) override {
    EXPECT_EQ(stage, 0);
    events.push_back(Stage{done, total, text});
  }
  // Static because the callback is a plain function with a context pointer; the context handed to
  // SetProgressCallback must be the EventLog itself for this cast to hold.
  static void Progress(void* context, uint32_t done, uint32_t total) {
    static_cast<EventLog*>(context)->events.push_back(Stage{done, total, "progress"});
  }
  std::vector<Stage> events;
};

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int64_t Size(const std::string& s) { return static_cast<int64_t>(s.size()); }

// The merger is given the bare name "Patch.dat" while the helpers go through dir_, so both meet in
// the same file only as long as the temporary folder is the current directory.
class PackMergerTest : public ::testing::Test {
 protected:
  // Merges `update` into "Patch.dat" (holding `target`) and checks the folder afterwards.
  bool Merge(const std::string& target, const std::string& update,
             MergeReporter* reporter = nullptr) {
    dir_.Write("Patch.dat", target);
    bool merged = MergeInto(Env::Default(), "Patch.dat", update, reporter);
    // Checked whether or not the merge succeeded: a temporary file left behind shows up here as a
    // second name. It is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Patch.dat"});
    return merged;
  }
  std::string Result() const { return dir_.Read("Patch.dat"); }

  TempDir dir_;
};

// Runs the same merge once for each codec type listed in the instantiation below.
class PackMergerCodecTest : public PackMergerTest,
                            public ::testing::WithParamInterface<CodecType> {};

TEST_P(PackMergerCodecTest, ResultEqualsThePackBuiltFromTheMergedEntries) {
  const CodecType codec = GetParam();
  if (!CodecHandle(codec)) GTEST_SKIP() << "no codec of type " << codec << " in this build";
  // The sizes cover the block edges: three full blocks and a last one of 17 bytes here, exactly
  // two full blocks with no short one next, and one byte more than a block in the update.
  const std::string bigOld = PlainBytes(1, 3 * kPackBlockSize + 17, true);
  const std::string rawTwoBlocks = PlainBytes(2, 2 * kPackBlockSize);
  // The entries are given out of key order. Of the four, 0x50 and 0x40 are kept, 0x10 is replaced
  // and 0x30 is empty.
  const std::string target = BuildPack(
      codec, kPackMagicData, {{0x50, bigOld}, {0x10, "old ten"}, {0x40, rawTwoBlocks}, {0x30, ""}});
  const std::string update =
      BuildPack(codec, kPackMagicUpdate,
                {{0x10, PlainBytes(3, kPackBlockSize + 1)}, {0x05, "five"}, {0x60, ""}});
  ASSERT_FALSE(target.empty());
  ASSERT_FALSE(update.empty());
  ASSERT_TRUE(Merge(target, update));
  // The target's empty entry 0x30 is dropped; the update's empty entry 0x60 is taken.
  const std::string expected = BuildPack(codec, kPackMagicUpdate,
                                         {{0x05, "five"},
                                          {0x10, PlainBytes(3, kPackBlockSize + 1)},
                                          {0x40, rawTwoBlocks},
                                          {0x50, bigOld},
                                          {0x60, ""}});
  // Comparing whole images means that kept entries must be carried over with the very bytes the
  // writer would store for them, at the offsets the writer would choose.
  EXPECT_EQ(Result(), expected);
}

INSTANTIATE_TEST_SUITE_P(Codecs, PackMergerCodecTest,
                         ::testing::Values(kCodecStore, kCodecLha, kCodecLzo, kCodecZlib));

TEST_F(PackMergerTest, MergedPackReadsBackThroughDataFile) {
  const CodecType codec = CodecHandle(kCodecLha) ? kCodecLha : kCodecStore;
  // Names go in with forward slashes and are opened with backslashes further down, so both
  // spellings have to lead to the same entry.
  PackWriter target(codec, kPackMagicData);
  target.AddBytes("data/a.txt", "alpha");
  target.AddBytes("data/b.bin", PlainBytes(6, 200000, true));
  target.AddBytes("c.txt", PlainBytes(7, 70000));
  std::string error;
  ASSERT_EQ(target.Write("Patch.dat", &error), 1) << error;
  PackWriter update(codec, kPackMagicUpdate);
  update.AddBytes("data/b.bin", PlainBytes(8, 140000, true));
  update.AddBytes("d.txt", "delta");
  const std::string image = update.Build(&error);
  ASSERT_TRUE(MergeInto(Env::Default(), "Patch.dat", image)) << error;

  PackList packs;
  ASSERT_EQ(packs.OpenPack("Patch.dat", 0), 1);
  // Restricts opening to packs, so that a file found on disk cannot stand in for an entry. The
  // choice is made through a free function and belongs to neither the pack list nor the file
  // object, hence the second call at the end.
  SelectFileSource(kPackOnly);
  for (const auto& [name, plain] : std::vector<std::pair<std::string, std::string>>{
           {"data\\a.txt", "alpha"},
           {"data\\b.bin", PlainBytes(8, 140000, true)},
           {"c.txt", PlainBytes(7, 70000)},
           {"d.txt", "delta"}}) {
    SCOPED_TRACE(name);
    DataFile file;
    ASSERT_EQ(file.Open(name.c_str()), 1);
    ASSERT_EQ(file.Size(), static_cast<int32_t>(plain.size()));
    // Reading exactly Size() bytes has to cross block borders for the larger entries: 140000 and
    // 70000 bytes do not fit in one block.
    std::string read(plain.size(), '\0');
    EXPECT_EQ(file.Read(read.data(), file.Size()), file.Size());
    EXPECT_TRUE(read == plain);
  }
  SelectFileSource(kDiskThenPack);
}

TEST_F(PackMergerTest, UnsortedDataPackComesBackSortedAsUpdatePack) {
  const std::string a = PlainBytes(4, kPackBlockSize + 9);
  const std::string b = "bee";
  const std::string later = "later twenty";
  // Stored forms in the body in reverse key order; key 0x20 twice (the later index entry wins)
  // and a zero-length entry 0x30.
  std::string body;
  std::vector<PackIndexEntry> index;
  // The index has five records, duplicates and the empty entry included, so the data starts at 16
  // + 5 * 12 = 76.
  const uint32_t start = kPackHeaderSize + 5 * kPackIndexEntrySize;
  // The index record must be pushed before the body grows, since the current body size is the
  // entry's offset. The empty entry 0x30 adds no bytes and therefore has the same offset as 0x10,
  // placed after it.
  auto place = [&](uint32_t key, const std::string& plain) {
    index.push_back(
        {key, static_cast<uint32_t>(start + body.size()), static_cast<uint32_t>(plain.size())});
    body += StoreForm(plain);
  };
  place(0x50, a);
  place(0x20, "early twenty");
  place(0x20, later);
  place(0x30, "");
  place(0x10, b);
  const std::string target = PackWriter::RawImage(kPackMagicData, 5, kCodecStore, index, body);
  const std::string update = BuildPack(kCodecStore, kPackMagicUpdate, {{0x40, "new"}});
  ASSERT_TRUE(Merge(target, update));

  // Five index records, less the earlier 0x20 and the empty 0x30, plus the new 0x40, leave four.
  const uint32_t n = 4;
  std::vector<PackIndexEntry> expectedIndex;
  std::string expectedBody;
  for (const auto& [key, plain] : std::vector<std::pair<uint32_t, std::string>>{
           {0x10, b}, {0x20, later}, {0x40, "new"}, {0x50, a}}) {
    // Offsets follow from the forms before them: data starts at 16 + 4 * 12 = 64, "bee" takes 2 +
    // 3 bytes, so 0x20 is at 69; "later twenty" takes 14, so 0x40 is at 83 and 0x50 at 88.
    expectedIndex.push_back(
        {key,
         static_cast<uint32_t>(kPackHeaderSize + n * kPackIndexEntrySize + expectedBody.size()),
         static_cast<uint32_t>(plain.size())});
    expectedBody += StoreForm(plain);
  }
  EXPECT_EQ(Result(),
            PackWriter::RawImage(kPackMagicUpdate, n, kCodecStore, expectedIndex, expectedBody));
  EXPECT_EQ(Result().substr(0, 8), "UpdatePK");
  // Spelled out in plain numbers, so a change to the header or index record size does not slip
  // through with expected values computed from the same constants.
  EXPECT_EQ(expectedIndex[0].offset, 16u + 12u * n);
}

TEST_F(PackMergerTest, EmptyUpdateLeavesTheTargetAsItWas) {
  // The data magic and the empty entry 2 would both be lost in a real merge, so finding them
  // unchanged shows that the file was not rewritten. The empty log shows that not even the reading
  // stage began.
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}, {2, ""}});
  EventLog log;
  ASSERT_TRUE(Merge(target, BuildPack(kCodecStore, kPackMagicUpdate, {}), &log));
  EXPECT_EQ(Result(), target);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(PackMergerTest, LaterOfTwoUpdateEntriesWithOneKeyWins) {
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}});
  // With two index records the data starts at 40. The form of "first" is 2 + 5 = 7 bytes long,
  // which puts "second!" at start + 7.
  std::string body = StoreForm("first") + StoreForm("second!");
  const uint32_t start = kPackHeaderSize + 2 * kPackIndexEntrySize;
  const std::string update = PackWriter::RawImage(kPackMagicUpdate, 2, kCodecStore,
                                                  {{7, start, 5}, {7, start + 7, 7}}, body);
  ASSERT_TRUE(Merge(target, update));
  EXPECT_EQ(Result(), BuildPack(kCodecStore, kPackMagicUpdate, {{1, "one"}, {7, "second!"}}));
}

// A target whose entry 0x10 points far past the file's end.
std::string TargetWithBrokenEntry(uint32_t brokenOffset, uint32_t brokenLength) {
  // The intact entry 0x20 is at 40, and its form of 2 + 4 bytes ends the file at 46. Only the
  // index record of 0x10 is broken; the body holds nothing for it.
  const uint32_t start = kPackHeaderSize + 2 * kPackIndexEntrySize;
  return PackWriter::RawImage(kPackMagicData, 2, kCodecStore,
                              {{0x10, brokenOffset, brokenLength}, {0x20, start, 4}},
                              StoreForm("good"));
}

TEST_F(PackMergerTest, ReplacedTargetEntryIsNeverRead) {
  // The next test shows that this same offset and length fail a merge when the entry is kept. Here
  // the update brings key 0x10, so success means the old form was not fetched.
  const std::string target = TargetWithBrokenEntry(0xFFFF0000u, 100);
  ASSERT_TRUE(Merge(target, BuildPack(kCodecStore, kPackMagicUpdate, {{0x10, "fresh"}})));
  EXPECT_EQ(Result(), BuildPack(kCodecStore, kPackMagicUpdate, {{0x10, "fresh"}, {0x20, "good"}}));
}

TEST_F(PackMergerTest, UnreadableKeptEntryFailsBeforeTheTargetIsTouched) {
  const uint32_t end = kPackHeaderSize + 2 * kPackIndexEntrySize + 6;  // the target's size
  struct Case {
    const char* what;
    uint32_t offset;
    uint32_t length;
  };
  // The offsets fail at different steps. At 46 not one table byte can be read. At 40 a length of
  // 70000 needs a table of two values, and those 4 bytes exist, but the blocks behind them do not.
  // 0x90000000 is above INT32_MAX, the largest distance a signed 32-bit seek can take.
  for (const Case& c :
       {Case{"table past the end", 0xFFFF0000u, 100}, Case{"table at the end", end, 1},
        Case{"blocks past the end", end - 6, 70000},  // two-block table, blocks missing
        Case{"beyond a 32-bit seek", 0x90000000u, 1}}) {
    SCOPED_TRACE(c.what);
    const std::string target = TargetWithBrokenEntry(c.offset, c.length);
    EventLog log;
    EXPECT_FALSE(Merge(target, BuildPack(kCodecStore, kPackMagicUpdate, {{0x30, "add"}}), &log));
    EXPECT_EQ(Result(), target);
    // A writing or error stage in the log would mean that the merger went on to the new pack
    // before it had read all kept entries.
    for (const Stage& stage : log.events) EXPECT_EQ(stage.text, kReadTarget);
  }
}

TEST_F(PackMergerTest, ProgressRunsOnlyWhileTheNewPackIsWritten) {
  // Target keys are the even numbers 2 to 200. The update's 2 to 20 replace ten of them and 1001
  // to 1020 are new, so the result has 100 + 20 = 120 entries.
  std::vector<PackContent> targetEntries;
  for (uint32_t key = 1; key <= 100; ++key)
    targetEntries.push_back({key * 2, "t" + std::to_string(key)});
  std::vector<PackContent> updateEntries;
  for (uint32_t key = 1; key <= 10; ++key)
    updateEntries.push_back({key * 2, "replaced"});  // 10 replaced
  for (uint32_t key = 1; key <= 20; ++key)
    updateEntries.push_back({1000 + key, "added"});  // 20 added
  dir_.Write("Patch.dat", BuildPack(kCodecStore, kPackMagicData, targetEntries));
  const std::string update = BuildPack(kCodecStore, kPackMagicUpdate, updateEntries);

  EventLog log;
  PackMerger merger;
  merger.SetReporter(&log);
  merger.SetProgressCallback(&EventLog::Progress, &log);
  ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
  ASSERT_TRUE(merger.LoadUpdate(Bytes(update), Size(update)));
  // Opening and loading stay silent; events come from WriteMerged alone.
  EXPECT_TRUE(log.events.empty());
  ASSERT_TRUE(merger.WriteMerged());

  std::vector<std::string> expected;
  // The reading stage counts all 100 target entries, the ten replaced ones included, and starts
  // with a report of 0.
  for (uint32_t k = 0; k <= 100; ++k)
    expected.push_back(kReadTarget + " " + std::to_string(k) + "/100");
  expected.push_back(kWritePack + " 0/120");
  // For each entry the stage report comes before the progress call. Progress has no call for 0,
  // unlike the stages.
  for (uint32_t k = 1; k <= 120; ++k) {
    expected.push_back(kWritePack + " " + std::to_string(k) + "/120");
    expected.push_back("progress " + std::to_string(k) + "/120");
  }
  std::vector<std::string> seen;
  for (const Stage& s : log.events)
    seen.push_back(s.text + " " + std::to_string(s.done) + "/" + std::to_string(s.total));
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(merger.WriteMerged());  // the target is closed after a merge
}

TEST_F(PackMergerTest, TargetThatCannotBeReplacedStaysWhole) {
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, PlainBytes(5, 300000)}});
  const std::string update = BuildPack(kCodecStore, kPackMagicUpdate, {{2, "two"}});
  struct Case {
    const char* what;
    bool FaultEnv::*fault;
  };
  // Each fault hits a different step of replacing the file, and a pointer to member lets one loop
  // switch on just that one. In all three the old pack must survive, the folder must hold no
  // second file, and the last report must be the write error.
  for (const Case& c : {Case{"create", &FaultEnv::failCreate}, Case{"flush", &FaultEnv::failFlush},
                        Case{"rename", &FaultEnv::failRename}}) {
    SCOPED_TRACE(c.what);
    dir_.Write("Patch.dat", target);
    FaultEnv env;
    env.*c.fault = true;
    EventLog log;
    EXPECT_FALSE(MergeInto(&env, "Patch.dat", update, &log));
    EXPECT_EQ(Result(), target);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Patch.dat"});
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().text, kCannotWrite);
  }
}

TEST_F(PackMergerTest, LoadUpdateRefusesImagesItCannotUseWhole) {
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}});
  const uint32_t start = kPackHeaderSize + kPackIndexEntrySize;
  // A form of 1024 table values of 1 followed by one byte for each of them, used with an index
  // length of kPackMaxEntryLength.
  std::string tooLong;
  for (int i = 0; i < 1024; ++i) tooLong += LE16(1);
  tooLong += std::string(1024, 'x');
  // 2,048 keys sharing one stored form of 16 full blocks: more than 2 GiB to copy in all.
  const std::string sharedForm =
      std::string(2 * 16, '\0') + std::string(16 * size_t{kPackBlockSize}, 's');
  // Every record points at the one form, so the image stays small while the lengths add up to 2048
  // * 16 = 32768 full blocks. A check of the image's size alone would not notice; the sum over the
  // entries has to be taken.
  std::vector<PackIndexEntry> sharing;
  for (uint32_t key = 1; key <= 2048; ++key) {
    sharing.push_back({key, kPackHeaderSize + 2048 * kPackIndexEntrySize, 16 * kPackBlockSize});
  }
  struct Case {
    const char* what;
    std::string image;
  };
  // With one index record the data starts at 28 and "abc" ends the image at 33. Three records
  // would need 16 + 36 = 52 bytes; a table at 32 has only one of its two bytes; a table value of
  // 100 has 3 bytes behind it. 0xFFFFFFFF + 2 wraps to 1 in 32 bits, which would look like a valid
  // end. The 12-byte header is built with an explicit length because it contains zero bytes.
  const std::vector<Case> cases = {
      {"wrong magic",
       PackWriter::RawImage("DATAPACX", 1, kCodecStore, {{2, start, 3}}, StoreForm("abc"))},
      {"short header", std::string("UpdatePK\0\0\0\0", 12)},
      {"index past the end",
       PackWriter::RawImage(kPackMagicUpdate, 3, kCodecStore, {{2, start, 3}}, StoreForm("abc"))},
      {"table past the end", PackWriter::RawImage(kPackMagicUpdate, 1, kCodecStore,
                                                  {{2, start + 4, 3}}, StoreForm("abc"))},
      {"blocks past the end",
       PackWriter::RawImage(kPackMagicUpdate, 1, kCodecStore, {{2, start, 3}}, LE16(100) + "abc")},
      {"offset wraps 32 bits", PackWriter::RawImage(kPackMagicUpdate, 1, kCodecStore,
                                                    {{2, 0xFFFFFFFFu, 3}}, StoreForm("abc"))},
      {"entry too long for a pack",
       PackWriter::RawImage(kPackMagicUpdate, 1, kCodecStore, {{2, start, kPackMaxEntryLength}},
                            tooLong)},
      {"entries too large for one pack",
       PackWriter::RawImage(kPackMagicUpdate, 2048, kCodecStore, sharing, sharedForm)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("Patch.dat", target);
    PackMerger merger;
    ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
    EXPECT_FALSE(merger.LoadUpdate(Bytes(c.image), Size(c.image)));
    // A refused image must leave no entry behind, not even those ahead of the bad one. The write
    // then has nothing to do, succeeds and leaves the target alone.
    EXPECT_TRUE(merger.WriteMerged());  // nothing was taken
    EXPECT_EQ(Result(), target);
  }
  PackMerger merger;
  EXPECT_FALSE(merger.LoadUpdate(nullptr, 100));
}

// Raw blocks read alike in a pack of any codec: an update of another codec type whose entries
// have none packed merges as well as one of the target's own type.
TEST_F(PackMergerTest, UpdateOfAnotherCodecMergesWhenNoEntryHasAPackedBlock) {
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}});
  const uint32_t start = kPackHeaderSize + kPackIndexEntrySize;
  const std::string fullBlock = PlainBytes(3, kPackBlockSize);
  // An update without entries has no blocks to decode, so its codec type does not matter.
  ASSERT_TRUE(Merge(target, PackWriter::RawImage(kPackMagicUpdate, 0, kCodecLzo, {}, "")));
  EXPECT_EQ(Result(), target);
  // The entry is exactly one full block, so its table value is 0 and no codec is involved. One
  // byte less would give a non-zero value and make the codec matter.
  ASSERT_TRUE(
      Merge(target, PackWriter::RawImage(kPackMagicUpdate, 1, kCodecLzo,
                                         {{2, start, kPackBlockSize}}, StoreForm(fullBlock))));
  EXPECT_EQ(Result(), BuildPack(kCodecStore, kPackMagicUpdate, {{1, "one"}, {2, fullBlock}}));
}

// The merged pack is read with the target's codec: that, not the codec type an update's header
// names, decides whether the blocks the merge copies can be read.
TEST_F(PackMergerTest, UpdateDecodesInTargetDecodesWithTheTargetsCodec) {
  const uint32_t start = kPackHeaderSize + kPackIndexEntrySize;
  const std::string packable = PlainBytes(4, 70000, true);
  struct Case {
    const char* what;
    CodecType target;
    std::string update;
    bool decodes;
  };
  // In the third case the table value is 3 for an entry of 4 bytes, and stored bytes the store
  // codec hands back unchanged cannot fill the block. In the fourth the value 3 is not 0, so a
  // codec is needed, and type 7 has none.
  std::vector<Case> cases = {
      {"header of another codec, blocks of the target's", kCodecStore,
       PackWriter::RawImage(kPackMagicUpdate, 1, kCodecLzo, {{2, start, 3}}, StoreForm("abc")),
       true},
      {"blocks of the target's, as its header says", kCodecStore,
       BuildPack(kCodecStore, kPackMagicUpdate, {{2, packable}}), true},
      {"a packed block the target's codec takes for another length", kCodecStore,
       PackWriter::RawImage(kPackMagicUpdate, 1, kCodecStore, {{2, start, 4}}, LE16(3) + "abc"),
       false},
      {"a packed block where the target's type names no codec", 7,
       PackWriter::RawImage(kPackMagicUpdate, 1, kCodecStore, {{2, start, 3}}, StoreForm("abc")),
       false},
  };
  // Codecs this build lacks are passed over, since BuildPack needs them to make the packed blocks.
  for (const CodecType other : {kCodecLha, kCodecLzo, kCodecZlib}) {
    if (!CodecHandle(other)) continue;
    cases.push_back({"blocks of another codec, as its header says", kCodecStore,
                     BuildPack(other, kPackMagicUpdate, {{2, packable}}), false});
    cases.push_back({"blocks of another codec, the header says the target's", kCodecStore,
                     BuildPack(other, kPackMagicUpdate, {{2, packable}}), false});
    // Bytes 12 to 15 of the header hold the codec type, and zeros make it the store codec. The
    // blocks stay as the other codec packed them, so an answer taken from the header would be
    // wrong here. The reference is used up before the next push_back, which may move the vector's
    // elements.
    std::string& relabelled = cases.back().update;
    relabelled.replace(12, 4, std::string(4, '\0'));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made with RawImage because one case needs a codec type that no codec answers to; OpenTarget
    // has to accept such a target all the same.
    const std::string target =
        PackWriter::RawImage(kPackMagicData, 1, c.target, {{1, start, 3}}, StoreForm("one"));
    dir_.Write("Patch.dat", target);
    PackMerger merger;
    ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
    // Loading succeeds even where the blocks cannot be decoded in the target. A true result
    // therefore says nothing about readability; a caller who cares must ask UpdateDecodesInTarget
    // as well.
    ASSERT_TRUE(merger.LoadUpdate(Bytes(c.update), Size(c.update)));
    EXPECT_EQ(merger.UpdateDecodesInTarget(), c.decodes);
  }
  // Merged, the blocks of the first case read back in the target.
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}});
  ASSERT_TRUE(Merge(target, cases[0].update));
  EXPECT_EQ(Result(), BuildPack(kCodecStore, kPackMagicUpdate, {{1, "one"}, {2, "abc"}}));
  // Without a target there is no codec to decode with, so the answer is false.
  PackMerger untargeted;
  EXPECT_FALSE(untargeted.UpdateDecodesInTarget());
}

// Some systems refuse to replace a read-only file: the merger clears the attribute first.
TEST_F(PackMergerTest, ReadOnlyTargetIsReplaced) {
  const std::string target = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}});
  dir_.Write("Patch.dat", target);
  FaultEnv env;
  // The attribute is set in the FaultEnv and not on the real file, so the test does not depend on
  // how the host system treats read-only files.
  env.readOnlyPaths.insert("Patch.dat");
  ASSERT_TRUE(MergeInto(&env, "Patch.dat", BuildPack(kCodecStore, kPackMagicUpdate, {{2, "two"}})));
  EXPECT_EQ(Result(), BuildPack(kCodecStore, kPackMagicUpdate, {{1, "one"}, {2, "two"}}));
  EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Patch.dat"});
}

TEST_F(PackMergerTest, WithoutTargetEntriesAreRefusedButTheImageIsAccepted) {
  PackMerger merger;
  StoredEntry entry;
  entry.key = 3;
  entry.storedLength = 2;
  entry.data = StoredEntry::Allocate(2);
  // Ownership passes only on success: after a refusal the caller still holds the buffer and can
  // use it again.
  EXPECT_FALSE(merger.AddEntry(&entry));
  EXPECT_NE(entry.data, nullptr);  // still the caller's
  // Any codec type: without a target there is nothing to compare it with.
  const uint32_t start = kPackHeaderSize + kPackIndexEntrySize;
  const std::string update =
      PackWriter::RawImage(kPackMagicUpdate, 1, kCodecLzo, {{2, start, 3}}, StoreForm("abc"));
  EXPECT_TRUE(merger.LoadUpdate(Bytes(update), Size(update)));
  // The accepted image does not make up for the missing target; there is no file to write.
  EXPECT_FALSE(merger.WriteMerged());
  EXPECT_FALSE(merger.AddEntry(nullptr));
}

TEST_F(PackMergerTest, AddEntryTakesTheRecordsBuffer) {
  dir_.Write("Patch.dat", BuildPack(kCodecStore, kPackMagicData, {{1, "one"}}));
  PackMerger merger;
  ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
  StoredEntry entry;
  EXPECT_FALSE(merger.AddEntry(&entry));  // no data
  const std::string form = StoreForm("hand made");
  // "hand made" is 9 bytes long and its form 2 + 9 = 11. The 123 leaves no trace in the result,
  // because the merge chooses where the form goes.
  entry = StoredEntry{9, 123, 9, static_cast<uint32_t>(form.size()),
                      StoredEntry::Allocate(static_cast<uint32_t>(form.size()))};
  std::copy(form.begin(), form.end(), entry.data.get());
  ASSERT_TRUE(merger.AddEntry(&entry));
  // The record is emptied along with its buffer, so passing it in again would be refused for
  // having no data.
  EXPECT_EQ(entry.data, nullptr);
  EXPECT_EQ(entry.key, 0u);
  EXPECT_EQ(entry.storedLength, 0u);
  ASSERT_TRUE(merger.WriteMerged());
  EXPECT_EQ(Result(), BuildPack(kCodecStore, kPackMagicUpdate, {{1, "one"}, {9, "hand made"}}));
}

TEST_F(PackMergerTest, LoadedEntriesAreCopiesAndMixWithAddedOnes) {
  dir_.Write("Patch.dat", BuildPack(kCodecStore, kPackMagicData, {{1, "one"}, {2, "two"}}));
  // Returns the record by value; the buffer inside moves with it and stays owned by the caller
  // until AddEntry takes it.
  auto handMade = [](uint32_t key, const std::string& plain) {
    const std::string form = StoreForm(plain);
    StoredEntry entry{key, 0, static_cast<uint32_t>(plain.size()),
                      static_cast<uint32_t>(form.size()),
                      StoredEntry::Allocate(static_cast<uint32_t>(form.size()))};
    std::copy(form.begin(), form.end(), entry.data.get());
    return entry;
  };
  PackMerger merger;
  ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
  // Key 3 is added by hand before the image brings its own, key 4 after it. In both cases the
  // later call wins, whichever way the entry came in.
  StoredEntry three = handMade(3, "hand three");
  ASSERT_TRUE(merger.AddEntry(&three));
  {
    std::string image = BuildPack(kCodecStore, kPackMagicUpdate,
                                  {{2, "image two"}, {3, "image three"}, {4, "image four"}});
    ASSERT_TRUE(merger.LoadUpdate(Bytes(image), Size(image)));
    // Overwriting the image before WriteMerged would put EE bytes into the result if the merger
    // had kept pointers into it.
    image.assign(image.size(), '\xEE');  // the caller may reuse or release its image
  }
  StoredEntry four = handMade(4, "hand four");
  ASSERT_TRUE(merger.AddEntry(&four));
  ASSERT_TRUE(merger.WriteMerged());
  EXPECT_EQ(Result(),
            BuildPack(kCodecStore, kPackMagicUpdate,
                      {{1, "one"}, {2, "image two"}, {3, "image three"}, {4, "hand four"}}));
}

TEST_F(PackMergerTest, OpenTargetRefusesWhatIsNoUsablePack) {
  const std::string good = BuildPack(kCodecStore, kPackMagicData, {{1, "one"}});
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
    int mode;
  };
  // Cutting the good pack at 20 bytes leaves the full 16-byte header but only 4 of the 12 bytes of
  // its index record. The two mode cases use an intact pack, so only the mode can be the reason
  // for the refusal.
  const std::vector<Case> cases = {
      {"missing file", "", "Other.dat", 0},
      {"not a pack", "NOTAPACK" + good.substr(8), "Patch.dat", 0},
      {"short header", good.substr(0, 10), "Patch.dat", 0},
      {"index longer than the file", good.substr(0, 20), "Patch.dat", 0},
      {"write mode would truncate it", good, "Patch.dat", 1},
      {"append mode", good, "Patch.dat", 2},
      {"name too long for the merger", good, std::string(300, 'p'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("Patch.dat", c.bytes);
    PackMerger merger;
    EXPECT_FALSE(merger.OpenTarget(c.name.c_str(), c.mode));
    const std::string update = BuildPack(kCodecStore, kPackMagicUpdate, {{2, "two"}});
    // The result is not checked because a merger without a target may accept an image. What
    // matters is that the write afterwards fails and the file keeps its bytes.
    merger.LoadUpdate(Bytes(update), Size(update));
    EXPECT_FALSE(merger.WriteMerged());
    EXPECT_EQ(Result(), c.bytes);
  }
}

TEST_F(PackMergerTest, ReleasesEveryBlockItTook) {
  // Taken before the first merger exists, and compared only after the inner scope has run its
  // destructor; a count read inside that scope would still include the entries held.
  const int before = g_MemLiveBlocks();
  {
    dir_.Write("Patch.dat", BuildPack(kCodecStore, kPackMagicData, {{1, "one"}, {3, "three"}}));
    const std::string update =
        BuildPack(kCodecStore, kPackMagicUpdate, {{2, "two"}, {3, "new three"}});
    PackMerger merger;
    ASSERT_TRUE(merger.OpenTarget("Patch.dat", 0));
    ASSERT_TRUE(merger.LoadUpdate(Bytes(update), Size(update)));
    // Destroyed without WriteMerged: the taken entries go back too.
  }
  // The second pass goes through a complete merge, so both ways of giving the entries back, by
  // writing and by destruction, fall under the one comparison. The target still has its first
  // contents here, as the merger above never wrote.
  ASSERT_TRUE(MergeInto(Env::Default(), "Patch.dat",
                        BuildPack(kCodecStore, kPackMagicUpdate, {{2, "two"}})));
  EXPECT_EQ(g_MemLiveBlocks(), before);
}

}  // namespace
