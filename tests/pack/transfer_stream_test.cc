/*
 * Takes TransferStream through its read, create and append modes, and through the closed state it
 * starts in and returns to. Results are checked both from the stream's own answers and from the
 * file's contents after Close. The same stream object can be opened again after Close, and file
 * access goes through the Env given to the constructor, which lets FaultEnv make flushes and
 * writes fail. Seek answers 0 for success and -1 for a refused move, not the new position.
 */
#include "pack/transfer_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "support/base/temp_dir.h"
#include "support/platform/fault_env.h"

namespace {

TEST(TransferStreamTest, ClosedStreamAnswersZero) {
  TransferStream stream;
  char byte = 'x';
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_EQ(stream.Write(&byte, 1), 0);
  // A closed stream gives the same 0 as a successful seek, so the result alone does not prove that
  // a file is open.
  EXPECT_EQ(stream.Seek(5, 0), 0);
  EXPECT_EQ(stream.Tell(), 0);
  EXPECT_FALSE(stream.Flush());
}

TEST(TransferStreamTest, ReadModeReadsSeeksAndTells) {
  TempDir dir;
  dir.Write("a.bin", "0123456789");
  TransferStream stream;
  EXPECT_FALSE(stream.Open("missing.bin", TransferStream::kRead));
  ASSERT_TRUE(stream.Open("a.bin", TransferStream::kRead));
  char buffer[16] = {};
  EXPECT_EQ(stream.Seek(4, 0), 0);
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_EQ(stream.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "456");
  // Two bytes before the end of ten is offset 8, which leaves 2 of the 16 requested bytes to read.
  EXPECT_EQ(stream.Seek(-2, 2), 0);
  EXPECT_EQ(stream.Read(buffer, 16), 2);  // short at the end
  EXPECT_EQ(stream.Seek(-1, 0), -1);      // before the start: refused
  EXPECT_EQ(stream.Write("z", 1), 0);     // read-only
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(dir.Read("a.bin"), "0123456789");
}

// The platform's own ReadAt and the fallback through Seek and Read (a wrapped file) alike.
TEST(TransferStreamTest, ReadAtReadsFromAnyOffsetAndStopsAtTheEnd) {
  TempDir dir;
  dir.Write("a.bin", "0123456789");
  FaultEnv wrapping;
  for (Env* env : {Env::Default(), static_cast<Env*>(&wrapping)}) {
    TransferStream stream(env);
    char buffer[16] = {};
    EXPECT_EQ(stream.ReadAt(0, buffer, 4), 0);  // nothing open
    ASSERT_TRUE(stream.Open("a.bin", TransferStream::kRead));
    // The offsets go forward, back and forward again, so a result that depended on where the last
    // read ended would show up.
    EXPECT_EQ(stream.ReadAt(6, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "678");
    EXPECT_EQ(stream.ReadAt(1, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "12");
    EXPECT_EQ(stream.ReadAt(8, buffer, 16), 2);  // short at the end
    EXPECT_EQ(stream.ReadAt(10, buffer, 1), 0);
    EXPECT_EQ(stream.ReadAt(-1, buffer, 1), 0);
  }
}

TEST(TransferStreamTest, CreateModeTruncatesAndFlushes) {
  TempDir dir;
  dir.Write("a.bin", "old contents");
  TransferStream stream;
  ASSERT_TRUE(stream.Open("a.bin", TransferStream::kCreate));
  // The old contents were 12 bytes long; had they not been cut off, the file would read "new
  // contents".
  EXPECT_EQ(stream.Write("new", 3), 3);
  EXPECT_EQ(stream.Tell(), 3);
  EXPECT_TRUE(stream.Flush());
  stream.Close();
  EXPECT_EQ(dir.Read("a.bin"), "new");

  ASSERT_TRUE(stream.Open("fresh.bin", TransferStream::kCreate));
  stream.Close();
  EXPECT_TRUE(dir.Exists("fresh.bin"));
}

TEST(TransferStreamTest, AppendModeWritesAtTheEndWherever) {
  TempDir dir;
  dir.Write("a.bin", "abc");
  TransferStream stream;
  ASSERT_TRUE(stream.Open("a.bin", TransferStream::kAppend));
  EXPECT_EQ(stream.Tell(), 3);
  // The seek is accepted, yet the write still goes to the end: the result is "abcde", where a
  // write at offset 0 would give "dec".
  EXPECT_EQ(stream.Seek(0, 0), 0);
  EXPECT_EQ(stream.Write("de", 2), 2);
  stream.Close();
  EXPECT_EQ(dir.Read("a.bin"), "abcde");
  // Append mode also creates a file that does not exist yet.
  ASSERT_TRUE(stream.Open("b.bin", TransferStream::kAppend));
  EXPECT_EQ(stream.Write("x", 1), 1);
  stream.Close();
  EXPECT_EQ(dir.Read("b.bin"), "x");
}

TEST(TransferStreamTest, UnknownModeClosesTheOpenFileAndOpensNone) {
  TempDir dir;
  dir.Write("a.bin", "abc");
  TransferStream stream;
  ASSERT_TRUE(stream.Open("a.bin", TransferStream::kRead));
  // The mode is judged after the open file has been closed, so a bad mode costs the caller the
  // file it had.
  EXPECT_FALSE(stream.Open("a.bin", 3));
  EXPECT_FALSE(stream.IsOpen());
  char byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_FALSE(stream.Open("a.bin", -1));
  EXPECT_FALSE(stream.Open(nullptr, TransferStream::kRead));
}

TEST(TransferStreamTest, GoesThroughTheGivenEnvironment) {
  TempDir dir;
  // Declared before the stream, so it is still alive when the stream's destructor runs.
  FaultEnv env;
  env.failFlush = true;
  TransferStream stream(&env);
  ASSERT_TRUE(stream.Open("a.bin", TransferStream::kCreate));
  EXPECT_EQ(stream.Write("abcd", 4), 4);
  EXPECT_FALSE(stream.Flush());
  // The writes counter stands at 1, so this makes the second write fail. Half of its 4 bytes are
  // reported as written, and the counter still goes up to 2. The failed flush before it did not
  // stop the stream from writing.
  env.failWriteAt = env.writes + 1;
  EXPECT_EQ(stream.Write("abcd", 4), 2);  // a full disk shows as a short count
  EXPECT_EQ(env.writes, 2);
}

}  // namespace
