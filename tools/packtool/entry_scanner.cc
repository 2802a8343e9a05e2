#include "entry_scanner.h"

#include <algorithm>

#include "base/little_endian.h"
#include "pack/pack_format.h"

bool EntryScanner::ReadTable(const PackIndexEntry& entry, std::string* error) {
  entry_ = entry;
  table_.assign(PackBlockCount(entry.length), 0);
  const auto tableBytes = static_cast<int32_t>(2 * table_.size());
  std::vector<uint8_t> bytes(table_.size() * 2);
  if (entry.offset > 0x7FFFFFFFu ||
      pack_.Seek(static_cast<int32_t>(entry.offset), 0) != static_cast<int32_t>(entry.offset) ||
      pack_.Read(bytes.data(), tableBytes) != tableBytes) {
    *error = "block table at offset " + std::to_string(entry.offset) + " cannot be read in full";
    table_.clear();
    return false;
  }
  for (size_t i = 0; i < table_.size(); ++i) table_[i] = LoadLE16(bytes.data() + 2 * i);
  return true;
}

uint32_t EntryScanner::RawBlocks() const {
  uint32_t raw = 0;
  for (uint16_t value : table_) raw += value == 0 ? 1 : 0;
  return raw;
}

uint64_t EntryScanner::StoredLength() const {
  uint64_t length = 2 * table_.size();
  for (uint16_t value : table_) length += PackStoredBlockSize(value);
  return length;
}

bool EntryScanner::Decode(std::string* plain, std::string* error) {
  plainBlock_.resize(kPackBlockSize);
  packed_.resize(kPackBlockSize);
  uint64_t offset = static_cast<uint64_t>(entry_.offset) + 2 * table_.size();
  for (uint32_t block = 0; block < table_.size(); ++block) {
    if (!DecodeBlock(block, offset, plainBlock_.data(), error)) {
      *error = "block " + std::to_string(block) + ": " + *error;
      return false;
    }
    const uint32_t start = block * kPackBlockSize;
    const uint32_t plainLength = std::min(kPackBlockSize, entry_.length - start);
    if (plain != nullptr) plain->append(reinterpret_cast<const char*>(plainBlock_.data()), plainLength);
    offset += PackStoredBlockSize(table_[block]);
  }
  return true;
}

bool EntryScanner::DecodeBlock(uint32_t block, uint64_t offset, uint8_t* destination,
                               std::string* error) {
  const uint16_t value = table_[block];
  const int32_t stored = static_cast<int32_t>(PackStoredBlockSize(value));
  if (offset > 0x7FFFFFFFu || pack_.Seek(static_cast<int32_t>(offset), 0) != static_cast<int32_t>(offset)) {
    *error = "starts beyond what the pack can reach";
    return false;
  }
  uint8_t* target = value == 0 ? destination : packed_.data();
  if (pack_.Read(target, stored) != stored) {
    *error = "passes the end of the pack";
    return false;
  }
  if (value == 0) return true;
  if (!pack_.HasCodec()) {
    *error = "packed, but the pack's codec type names no codec";
    return false;
  }
  const bool last = block + 1 == table_.size();
  const uint32_t capacity = last ? entry_.length - block * kPackBlockSize : kPackBlockSize;
  CodecBuffers record{destination, capacity, packed_.data(), value};
  if (!pack_.Decode(record)) {
    *error = "the codec refuses it";
    return false;
  }
  if (record.plainLength != capacity) {
    *error = "decodes to " + std::to_string(record.plainLength) + " bytes instead of " +
             std::to_string(capacity);
    return false;
  }
  return true;
}
