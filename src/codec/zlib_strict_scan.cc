#include "codec/zlib_strict_scan.h"

#include "codec/deflate_bit_reader.h"

namespace {

using Table = HuffmanDecodeTable;

constexpr uint32_t kLiteralSymbols = 288;
constexpr uint32_t kDistanceSymbols = 32;
constexpr uint32_t kEndOfBlock = 256;
// What zlib's inflate accepts in a dynamic block header.
constexpr uint32_t kMaxDeclaredLiterals = 286;
constexpr uint32_t kMaxDeclaredDistances = 30;
constexpr uint32_t kPrecodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries {
  uint32_t literals[kLiteralSymbols];
  uint32_t distances[kDistanceSymbols];
  uint32_t precode[19];
};

constexpr SymbolEntries MakeSymbolEntries() {
  constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  SymbolEntries entries{};
  // 286 and 287 stay invalid, as do distance codes 30 and 31.
  for (uint32_t& entry : entries.literals) entry = Table::MakeEntry(Table::kInvalid, 0, 0);
  for (uint32_t& entry : entries.distances) entry = Table::MakeEntry(Table::kInvalid, 0, 0);
  for (uint32_t s = 0; s < 256; ++s) entries.literals[s] = Table::MakeEntry(Table::kLiteral, s, 0);
  entries.literals[kEndOfBlock] = Table::MakeEntry(Table::kEndOfBlock, kEndOfBlock, 0);
  for (uint32_t s = 257; s < 286; ++s) {
    entries.literals[s] = Table::MakeEntry(Table::kLength, s, kLengthExtra[s - 257]);
  }
  for (uint32_t s = 0; s < 30; ++s) {
    entries.distances[s] = Table::MakeEntry(Table::kDistance, s, s < 4 ? 0 : s / 2 - 1);
  }
  for (uint32_t s = 0; s < 19; ++s) entries.precode[s] = Table::MakeEntry(Table::kCodeLength, s, 0);
  return entries;
}

constexpr SymbolEntries kEntries = MakeSymbolEntries();

// zlib takes an incomplete code only when it has a single 1-bit codeword, and a distance code
// also when it is empty.
bool IncompleteAllowed(const Table& table, bool emptyAllowed) {
  if (table.usedSymbols() == 0) return emptyAllowed;
  return table.usedSymbols() == 1 && table.maxLength() == 1;
}

}  // namespace

ZlibStrictScan::ZlibStrictScan() {
  uint8_t lengths[kLiteralSymbols];
  for (uint32_t s = 0; s < kLiteralSymbols; ++s) {
    lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  }
  fixedLiterals_.Build(lengths, kLiteralSymbols, kEntries.literals);
  for (uint32_t s = 0; s < kDistanceSymbols; ++s) lengths[s] = 5;
  fixedDistances_.Build(lengths, kDistanceSymbols, kEntries.distances);
}

bool ZlibStrictScan::Passes(const uint8_t* stream, uint32_t size) {
  constexpr uint32_t kHeaderSize = 2;
  constexpr uint32_t kCheckSize = 4;
  if (size < kHeaderSize + kCheckSize) return false;
  DeflateBitReader in(stream + kHeaderSize, size - kHeaderSize - kCheckSize);
  for (;;) {
    uint32_t final = in.Take(1);
    uint32_t type = in.Take(2);
    if (type == 0) {
      in.AlignToByte();
      uint32_t length = in.Take(16);
      uint32_t inverse = in.Take(16);
      if (length != (~inverse & 0xFFFF) || !in.SkipBytes(length)) return false;
    } else if (type == 1) {
      if (!WalkBlock(in, fixedLiterals_, fixedDistances_)) return false;
    } else if (type == 2) {
      bool complete = false;
      if (!ReadDynamicCodes(in, &complete)) return false;
      if (final && complete) return !in.Overrun();
      if (!WalkBlock(in, literals_, distances_)) return false;
    } else {
      return false;
    }
    if (in.Overrun()) return false;
    if (final) return true;
  }
}

bool ZlibStrictScan::ReadDynamicCodes(DeflateBitReader& in, bool* complete) {
  uint32_t literalCount = in.Take(5) + 257;
  uint32_t distanceCount = in.Take(5) + 1;
  uint32_t precodeCount = in.Take(4) + 4;
  if (literalCount > kMaxDeclaredLiterals || distanceCount > kMaxDeclaredDistances) return false;

  uint8_t precodeLengths[19] = {};
  for (uint32_t i = 0; i < precodeCount; ++i) precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(in.Take(3));
  if (precode_.Build(precodeLengths, 19, kEntries.precode) != Table::Shape::kComplete) return false;

  uint8_t lengths[kMaxDeclaredLiterals + kMaxDeclaredDistances] = {};
  uint32_t total = literalCount + distanceCount;
  for (uint32_t i = 0; i < total;) {
    in.Refill();
    uint32_t entry = precode_.Lookup(in.Peek());
    in.Drop(Table::BitsOf(entry));
    uint32_t symbol = Table::ValueOf(entry);
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    uint32_t repeat = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + in.Take(2);
    } else if (symbol == 17) {
      repeat = 3 + in.Take(3);
    } else {
      repeat = 11 + in.Take(7);
    }
    if (repeat > total - i) return false;
    while (repeat-- != 0) lengths[i++] = value;
  }
  if (in.Overrun() || lengths[kEndOfBlock] == 0) return false;

  Table::Shape literalShape = literals_.Build(lengths, literalCount, kEntries.literals);
  if (literalShape == Table::Shape::kOversubscribed) return false;
  if (literalShape == Table::Shape::kIncomplete && !IncompleteAllowed(literals_, false)) return false;
  Table::Shape distanceShape = distances_.Build(lengths + literalCount, distanceCount, kEntries.distances);
  if (distanceShape == Table::Shape::kOversubscribed) return false;
  if (distanceShape == Table::Shape::kIncomplete && !IncompleteAllowed(distances_, true)) return false;
  *complete = literalShape == Table::Shape::kComplete && distanceShape == Table::Shape::kComplete;
  return true;
}

bool ZlibStrictScan::WalkBlock(DeflateBitReader& reader, const HuffmanDecodeTable& literals,
                               const HuffmanDecodeTable& distances) {
  // A local copy keeps the reader in registers through the loop.
  DeflateBitReader in = reader;
  bool passed = false;
  for (;;) {
    // 56 bits cover the longest symbol pair: 15 + 5 for a length, 15 + 13 for a distance.
    in.Refill();
    if (in.Overrun()) break;
    uint64_t bits = in.Peek();
    uint32_t entry = literals.Lookup(bits);
    uint32_t entryBits = Table::BitsOf(entry);
    Table::Kind kind = Table::KindOf(entry);
    if (kind > Table::kLength) {
      passed = kind == Table::kEndOfBlock;
      in.Drop(entryBits);
      passed = passed && !in.Overrun();
      break;
    }
    // The distance is looked up for literals too and then not taken: literals and lengths
    // follow each other too irregularly for a branch between them to be predicted.
    uint32_t distance = distances.Lookup(bits >> entryBits);
    uint32_t isLength = kind == Table::kLength ? 1 : 0;
    if (isLength != 0 && Table::KindOf(distance) != Table::kDistance) break;
    in.Drop(entryBits + (Table::BitsOf(distance) & (0u - isLength)));
  }
  reader = in;
  return passed;
}
