/*
 * Sends small records, one piece larger than the buffer and ranges copied from a second stream
 * through one StreamWriteBuffer, then compares the file with a string built alongside. FaultEnv
 * counts the write-back requests made on the way. Bytes may stay in the buffer until
 * FlushToStream, so that call has to come before the output is closed and read back.
 */
#include "pack/stream_write_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/base/temp_dir.h"
#include "support/platform/fault_env.h"

namespace {

// The period of 23 does not divide the buffer size, so bytes moved by a whole buffer length do not
// match by chance.
std::string Pattern(char first, size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(first + i % 23);
  return bytes;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Small records, a piece larger than the buffer and copies from another stream, in order; the
// disk is asked to start writing after each 8 MiB or so handed to the stream.
TEST(StreamWriteBufferTest, KeepsTheOrderOfAllPiecesAndAsksForWriteBackPerStep) {
  TempDir dir;
  const std::string source = Pattern('a', 3 << 20);
  dir.Write("source.bin", source);
  FaultEnv env;
  TransferStream in(&env);
  TransferStream out(&env);
  ASSERT_TRUE(in.Open("source.bin", TransferStream::kRead));
  ASSERT_TRUE(out.Open("out.bin", TransferStream::kCreate));

  std::string expected;
  StreamWriteBuffer buffer(&out, 1 << 20);
  ASSERT_TRUE(buffer.IsReady());
  for (int i = 0; i < 1000; ++i) {
    const std::string record = Pattern(static_cast<char>('A' + i % 26), 100 + i % 7);
    ASSERT_TRUE(buffer.Append(Bytes(record), static_cast<uint32_t>(record.size())));
    expected += record;
  }
  const std::string large = Pattern('0', (3 << 20) + 3);
  ASSERT_TRUE(buffer.Append(Bytes(large), static_cast<uint32_t>(large.size())));
  expected += large;
  ASSERT_TRUE(buffer.CopyFrom(&in, 3 << 20));
  expected += source;
  // The previous copy used up the source, so it has to be moved back first. Seek answers 0 on
  // success.
  ASSERT_TRUE(in.Seek(1000, 0) == 0 && buffer.CopyFrom(&in, (2 << 20) + 12345));
  expected += source.substr(1000, (2 << 20) + 12345);
  EXPECT_FALSE(buffer.CopyFrom(&in, 3 << 20));  // more than the source holds
  ASSERT_TRUE(buffer.FlushToStream());
  out.Close();

  const std::string written = dir.Read("out.bin");
  // The refused copy may already have passed on what the source had left, so the file may be
  // longer than expected and only its beginning is compared.
  ASSERT_GE(written.size(), expected.size());
  // EXPECT_TRUE keeps megabytes of text out of a failure message.
  EXPECT_TRUE(written.substr(0, expected.size()) == expected);
  // The accepted pieces total 8,503,953 bytes, just above 8 MiB (8,388,608), which is enough for
  // one request.
  EXPECT_GE(env.writeBacks, 1);
  EXPECT_LE(env.writeBacks, static_cast<int>(written.size() / StreamWriteBuffer::kWriteBackStep));
}

}  // namespace
