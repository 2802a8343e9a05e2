/*
 * Gives access to one pack entry at a time. ReadTable keeps the index record and loads the entry's
 * block table, which lies right in front of its blocks. The counts, the stored length and Decode
 * all work from that kept state, so ReadTable has to succeed before them. Decode walks the blocks
 * in order, checks each one and finds the next by adding up stored sizes.
 */
#include "entry_scanner.h"

#include <algorithm>

#include "base/little_endian.h"
#include "pack/pack_block_reader.h"
#include "pack/pack_format.h"

namespace {

// Decode asks only after a failure and words kWrongLength itself, because that text needs both
// byte counts.
const char* BlockProblem(PackBlockStatus status) {
  switch (status) {
    case PackBlockStatus::kUnreachable:
      return "starts beyond what the pack can reach";
    case PackBlockStatus::kShort:
      return "passes the end of the pack";
    case PackBlockStatus::kNoCodec:
      return "packed, but the pack's codec type names no codec";
    case PackBlockStatus::kRefused:
      return "the codec refuses it";
    default:
      return "";
  }
}

}  // namespace

bool EntryScanner::ReadTable(const PackIndexEntry& entry, std::string* error) {
  entry_ = entry;
  // Two bytes per block: an entry of three blocks gets a table of 6 bytes.
  table_.assign(2 * static_cast<size_t>(PackBlockCount(entry.length)), 0);
  const auto tableBytes = static_cast<int32_t>(table_.size());
  // Seek takes a signed 32-bit offset. The range is tested first because a larger offset would not
  // survive the cast.
  if (entry.offset > 0x7FFFFFFFu ||
      pack_.Seek(static_cast<int32_t>(entry.offset), 0) != static_cast<int32_t>(entry.offset) ||
      pack_.Read(table_.data(), tableBytes) != tableBytes) {
    *error = "block table at offset " + std::to_string(entry.offset) + " cannot be read in full";
    // With an empty table BlockCount() is 0, so nothing of a failed read is counted or decoded
    // later.
    table_.clear();
    return false;
  }
  return true;
}

uint32_t EntryScanner::RawBlocks() const {
  uint32_t raw = 0;
  for (uint32_t block = 0; block < BlockCount(); ++block)
    raw += LoadLE16(table_.data() + 2 * block) == 0 ? 1 : 0;
  return raw;
}

uint64_t EntryScanner::StoredLength() const {
  return PackStoredLength(table_.data(), BlockCount());
}

bool EntryScanner::Decode(std::string* plain, std::string* error) {
  plainBlock_.resize(kPackBlockSize);
  packed_.resize(kPackBlockSize);
  // The first block follows the table: with three blocks and an entry at 1000 it starts at 1006.
  // The sum has 64 bits so that it cannot wrap.
  uint64_t offset = static_cast<uint64_t>(entry_.offset) + table_.size();
  for (uint32_t block = 0; block < BlockCount(); ++block) {
    const uint16_t value = LoadLE16(table_.data() + 2 * block);
    const uint32_t plainLength = PackBlockPlainLength(entry_.length, block);
    uint32_t decoded = 0;
    // An offset past 4 GiB is beyond any seek: it is handed on as one that is too far as well.
    const auto at = static_cast<uint32_t>(std::min<uint64_t>(offset, 0xFFFFFFFFu));
    const PackBlockStatus status =
        ReadPackBlock(pack_, at, value, plainLength, packed_.data(), plainBlock_.data(), &decoded);
    if (status != PackBlockStatus::kOk) {
      const std::string problem = status == PackBlockStatus::kWrongLength
                                      ? "decodes to " + std::to_string(decoded) +
                                            " bytes instead of " + std::to_string(plainLength)
                                      : BlockProblem(status);
      *error = "block " + std::to_string(block) + ": " + problem;
      return false;
    }
    // Blocks are appended as they pass, so after a failure `plain` still holds the ones before the
    // bad block.
    if (plain != nullptr)
      plain->append(reinterpret_cast<const char*>(plainBlock_.data()), plainLength);
    offset += PackStoredBlockSize(value);
  }
  return true;
}
