// Builds the merge benchmark's packs (store codec): a target of about <target MiB> with
// <entries> entries, and an update of about <update MiB> that replaces every 20th target entry
// (5 %) and adds one new entry per 100 target entries (1 %).
//
// Usage: make_merge_data <target file> <update file> <target MiB> <entries> <update MiB>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pack/pack_format.h"
#include "pack/stream_write_buffer.h"
#include "pack/transfer_stream.h"

namespace {

// Plans two sets of entries, key and length only, and writes each as a complete pack with
// generated content. Keys come from an entry's number, so the update replaces target entries by
// repeating their numbers and adds new ones by counting on past the target's last. Nothing depends
// on the clock or on outside data, so equal arguments give equal packs.
struct PlannedEntry {
  uint32_t key;
  uint32_t length;
};

// The multiplier is odd, so different numbers give different keys modulo 2^32. The keys are
// scattered: 0 gives 2654435761 and 1 gives 1013904226.
uint32_t KeyOf(uint32_t i) { return (i + 1) * 2654435761u; }

// A two-byte table value for each block, then the content uncompressed.
uint32_t StoredLength(uint32_t length) { return 2 * PackBlockCount(length) + length; }

// Fills n bytes with a fast pseudo-random pattern of the given seed.
void Fill(uint8_t* out, uint32_t n, uint64_t seed) {
  // The added 1 keeps seed 0 from giving state 0, which the shifts and xors below could never
  // leave.
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (uint32_t at = 0; at < n; at += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The last word is cut at n: for 10 bytes the second round writes only two.
    for (uint32_t b = 0; b < 8 && at + b < n; ++b)
      out[at + b] = static_cast<uint8_t>(state >> (8 * b));
  }
}

bool WritePack(const char* path, const char* magic, std::vector<PlannedEntry> entries) {
  // Index and content are both written in this key order, so the offsets computed below match the
  // order of the appends.
  std::sort(entries.begin(), entries.end(),
            [](const PlannedEntry& a, const PlannedEntry& b) { return a.key < b.key; });
  TransferStream file;
  if (!file.Open(path, TransferStream::kCreate)) return false;
  StreamWriteBuffer out(&file, 4 << 20);
  const auto count = static_cast<uint32_t>(entries.size());
  std::vector<uint8_t> head(kPackHeaderSize + static_cast<size_t>(count) * kPackIndexEntrySize);
  StorePackHeader(head.data(), magic, count, 0);
  // Kept in 64 bits so that the size check after the loop sees the true end even when an offset no
  // longer fits in 32 bits.
  uint64_t position = head.size();
  for (uint32_t i = 0; i < count; ++i) {
    StorePackIndexEntry(
        head.data() + kPackHeaderSize + static_cast<size_t>(i) * kPackIndexEntrySize,
        PackIndexEntry{entries[i].key, static_cast<uint32_t>(position), entries[i].length});
    position += StoredLength(entries[i].length);
  }
  // The end position is larger than any offset, so this one test covers them all.
  if (position > INT32_MAX || !out.Append(head.data(), static_cast<uint32_t>(head.size())))
    return false;
  std::vector<uint8_t> stored;
  for (const PlannedEntry& entry : entries) {
    stored.assign(StoredLength(entry.length), 0);
    const uint32_t blocks = PackBlockCount(entry.length);
    for (uint32_t b = 0; b < blocks; ++b) {
      const uint32_t plain = std::min(kPackBlockSize, entry.length - b * kPackBlockSize);
      // A full block is marked 0; a shorter last block stores its own length.
      StoreLE16(stored.data() + 2 * b, plain == kPackBlockSize ? 0 : static_cast<uint16_t>(plain));
    }
    Fill(stored.data() + 2 * blocks, entry.length, entry.key ^ entry.length);
    if (!out.Append(stored.data(), static_cast<uint32_t>(stored.size()))) return false;
  }
  // Content still held in the buffer reaches the file only here.
  return out.FlushToStream();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <target> <update> <target MiB> <entries> <update MiB>\n",
                 argv[0]);
    return 2;
  }
  const uint64_t targetBytes = std::strtoull(argv[3], nullptr, 10) << 20;
  const auto count = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10));
  const uint64_t updateBytes = std::strtoull(argv[5], nullptr, 10) << 20;
  // Below 100 entries the 1 % share rounds to none, and below 20 the divisor for the update length
  // would be zero.
  if (count < 100) return 2;

  uint64_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The high bits are used because the low bits of such a generator repeat after short periods.
    return static_cast<uint32_t>(seed >> 33);
  };
  const uint64_t average = targetBytes / count;
  std::vector<PlannedEntry> target;
  for (uint32_t i = 0; i < count; ++i) {
    // Lengths spread evenly from half the average to one and a half times it: an average of 1,000
    // gives 500 to 1,500.
    target.push_back({KeyOf(i), static_cast<uint32_t>(average / 2 + next() % (average + 1))});
  }
  std::vector<PlannedEntry> update;
  const uint32_t replaced = count / 20;
  const uint32_t added = count / 100;
  // With 1,000 target entries, 50 replaced and 10 added entries share the update size equally.
  const auto updateLength = static_cast<uint32_t>(updateBytes / (replaced + added));
  for (uint32_t i = 0; i < replaced; ++i) update.push_back({KeyOf(i * 20), updateLength});
  for (uint32_t i = 0; i < added; ++i) update.push_back({KeyOf(count + i), updateLength});

  if (!WritePack(argv[1], kPackMagicData, target) ||
      !WritePack(argv[2], kPackMagicUpdate, update)) {
    std::fprintf(stderr, "make_merge_data: cannot write the packs\n");
    return 1;
  }
  return 0;
}
