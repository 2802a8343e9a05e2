/*
 * Walks the Deflate blocks of a zlib stream without producing output, to tell whether zlib would
 * accept their codes and symbols. Passes steps over the header and goes from block to block; for a
 * dynamic block ReadDynamicCodes first refills the member tables, then WalkBlock runs a fast loop
 * and leaves the last bytes to WalkBlockEnd. Header contents, check value and the reach of
 * distances are not examined, so the answer completes that of a decoder which has already accepted
 * the stream.
 */
#include "codec/zlib_strict_scan.h"

#include "base/little_endian.h"
#include "codec/deflate_bit_reader.h"

namespace {

using Entry = HuffmanEntry;
using Shape = HuffmanCodeShape::Shape;

constexpr uint32_t kLiteralSymbols = 288;
constexpr uint32_t kDistanceSymbols = 32;
constexpr uint32_t kEndOfBlock = 256;
// What zlib's inflate accepts in a dynamic block header.
constexpr uint32_t kMaxDeclaredLiterals = 286;
constexpr uint32_t kMaxDeclaredDistances = 30;
constexpr uint32_t kPrecodeOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries {
  uint32_t literals[kLiteralSymbols];
  uint32_t distances[kDistanceSymbols];
  uint32_t precode[19];
};

// Values are bare symbol numbers, not base lengths or distances: the walk needs just an entry's
// kind and how many bits to drop.
constexpr SymbolEntries MakeSymbolEntries() {
  constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  SymbolEntries entries{};
  // 286 and 287 stay invalid, as do distance codes 30 and 31.
  for (uint32_t& entry : entries.literals) entry = Entry::Make(Entry::kInvalid, 0, 0);
  for (uint32_t& entry : entries.distances) entry = Entry::Make(Entry::kInvalid, 0, 0);
  for (uint32_t s = 0; s < 256; ++s) entries.literals[s] = Entry::Make(Entry::kLiteral, s, 0);
  entries.literals[kEndOfBlock] = Entry::Make(Entry::kEndOfBlock, kEndOfBlock, 0);
  for (uint32_t s = 257; s < 286; ++s) {
    entries.literals[s] = Entry::Make(Entry::kLength, s, kLengthExtra[s - 257]);
  }
  for (uint32_t s = 0; s < 30; ++s) {
    // Extra bits grow by one with every second symbol: 4 and 5 give 4 / 2 - 1 = 1, and 29 gives 14
    // - 1 = 13.
    entries.distances[s] = Entry::Make(Entry::kDistance, s, s < 4 ? 0 : s / 2 - 1);
  }
  for (uint32_t s = 0; s < 19; ++s) entries.precode[s] = Entry::Make(Entry::kCodeLength, s, 0);
  return entries;
}

constexpr SymbolEntries kEntries = MakeSymbolEntries();

// zlib takes an incomplete code only when it has a single 1-bit codeword, and a distance code
// also when it is empty.
bool IncompleteAllowed(const HuffmanCodeShape& code, bool emptyAllowed) {
  if (code.usedSymbols == 0) return emptyAllowed;
  return code.usedSymbols == 1 && code.maxLength == 1;
}

// False for a code zlib refuses.
bool Acceptable(const HuffmanCodeShape& code, bool emptyAllowed) {
  if (code.shape == Shape::kOversubscribed) return false;
  return code.shape == Shape::kComplete || IncompleteAllowed(code, emptyAllowed);
}

}  // namespace

ZlibStrictScan::ZlibStrictScan() {
  uint8_t lengths[kLiteralSymbols];
  for (uint32_t s = 0; s < kLiteralSymbols; ++s) {
    // All 288 symbols are needed for a complete code: 152/256 + 112/512 + 24/128 = 1. So 286 and
    // 287 own codewords too, which decode to invalid entries.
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
  // The reader ends before the check value, so a block that runs into those 4 bytes counts as an
  // overrun.
  DeflateBitReader in(stream + kHeaderSize, size - kHeaderSize - kCheckSize);
  for (;;) {
    uint32_t final = in.Take(1);
    uint32_t type = in.Take(2);
    if (type == 0) {
      in.AlignToByte();
      uint32_t length = in.Take(16);
      uint32_t inverse = in.Take(16);
      // The second field must be the complement of the first: length 5 needs 0xFFFA.
      if (length != (~inverse & 0xFFFF) || !in.SkipBytes(length)) return false;
    } else if (type == 1) {
      if (!WalkBlock(in, fixedLiterals_, fixedDistances_)) return false;
    } else if (type == 2) {
      bool mustWalk = true;
      if (!ReadDynamicCodes(in, final != 0, &mustWalk)) return false;
      // In a final block with two complete codes every codeword stands for a valid symbol, so a
      // walk could find nothing more to refuse.
      if (!mustWalk) return !in.Overrun();
      if (!WalkBlock(in, literals_, distances_)) return false;
    } else {
      return false;
    }
    if (in.Overrun()) return false;
    if (final) return true;
  }
}

bool ZlibStrictScan::ReadDynamicCodes(DeflateBitReader& in, bool final, bool* mustWalk) {
  uint32_t literalCount = in.Take(5) + 257;
  uint32_t distanceCount = in.Take(5) + 1;
  uint32_t precodeCount = in.Take(4) + 4;
  // The 5-bit fields can declare up to 288 and 32 codes, more than `lengths` below has room for.
  if (literalCount > kMaxDeclaredLiterals || distanceCount > kMaxDeclaredDistances) return false;

  uint8_t precodeLengths[19] = {};
  for (uint32_t i = 0; i < precodeCount; ++i)
    precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(in.Take(3));
  // A complete precode leaves no unused codeword, so the loop below needs no test of the entry's
  // kind.
  if (precode_.Build(precodeLengths, 19, kEntries.precode).shape != Shape::kComplete) return false;

  // One array serves both codes because a repeat may run from the literal lengths into the
  // distance lengths.
  uint8_t lengths[kMaxDeclaredLiterals + kMaxDeclaredDistances] = {};
  uint32_t total = literalCount + distanceCount;
  for (uint32_t i = 0; i < total;) {
    in.Refill();
    uint32_t entry = precode_.Lookup(in.Peek());
    in.Drop(Entry::BitsOf(entry));
    uint32_t symbol = Entry::ValueOf(entry);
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
    // `i` is below `total` here, so the subtraction cannot wrap; a repeat can reach 11 + 127 =
    // 138.
    if (repeat > total - i) return false;
    while (repeat-- != 0) lengths[i++] = value;
  }
  // Index 256 is a literal length even at the smallest count, 257. Without a codeword for it the
  // block could not end.
  if (in.Overrun() || lengths[kEndOfBlock] == 0) return false;

  HuffmanCodeShape literalCode = HuffmanCodeShape::Measure(lengths, literalCount);
  HuffmanCodeShape distanceCode = HuffmanCodeShape::Measure(lengths + literalCount, distanceCount);
  if (!Acceptable(literalCode, false) || !Acceptable(distanceCode, true)) return false;
  *mustWalk =
      !final || literalCode.shape != Shape::kComplete || distanceCode.shape != Shape::kComplete;
  // Measuring is enough to accept or refuse the codes; the tables are built just for a walk.
  if (*mustWalk) {
    literals_.Build(lengths, literalCount, kEntries.literals);
    distances_.Build(lengths + literalCount, distanceCount, kEntries.distances);
  }
  return true;
}

bool ZlibStrictScan::WalkBlock(DeflateBitReader& reader, const LiteralDecodeTable& literals,
                               const DistanceDecodeTable& distances) {
  // The reader's state in locals, so that the loop keeps it in registers. While a whole word of
  // data is left to load, every buffered bit is data, and a refill leaves at least 56 bits.
  const uint8_t* data = reader.data();
  uint32_t position = reader.position();
  uint32_t bitCount = reader.bitCount();
  uint64_t buffer = reader.buffer();
  const uint32_t fastLimit = reader.size() >= 8 ? reader.size() - 8 : 0;
  auto refill = [&] { DeflateBitReader::RefillFast(data, position, bitCount, buffer); };
  auto drop = [&](uint32_t entry) {
    buffer >>= Entry::BitsOf(entry);
    bitCount -= Entry::BitsOf(entry);
  };
  // Follows a link; false when the entry ends the walk (end of block or an invalid codeword).
  auto resolve = [&](uint32_t& entry) {
    if (Entry::KindOf(entry) == Entry::kLink) entry = literals.Secondary(entry, buffer);
    return !Entry::IsSpecial(entry);
  };
  uint32_t entry = 0;
  // With fewer than 8 bytes `fastLimit` is 0 and would still admit position 0, hence the separate
  // size test.
  while (reader.size() >= 8 && position <= fastLimit) {
    refill();
    entry = literals.Primary(buffer);
    if (Entry::IsSpecial(entry) && !resolve(entry)) [[unlikely]]
      break;
    drop(entry);
    if (!Entry::DistanceFollows(entry)) {
      // A literal takes at most 15 of the 56 bits: the next literal/length symbol, with its
      // extra bits, fits without a refill.
      entry = literals.Primary(buffer);
      if (Entry::IsSpecial(entry) && !resolve(entry)) [[unlikely]]
        break;
      if (!Entry::DistanceFollows(entry)) {
        drop(entry);
        continue;
      }
      // No whole word is left to load. The length symbol stays undropped, so WalkBlockEnd reads it
      // again with its distance.
      if (position > fastLimit) break;
      drop(entry);
      // A literal and a length can use 15 + 20 = 35 bits, leaving 21 of 56, while a distance may
      // need 28. A length read first leaves 36, enough without this refill.
      refill();
    }
    uint32_t distance = distances.Lookup(buffer);
    // Catches the unused codewords of an incomplete distance code and the fixed block's symbols 30
    // and 31.
    if (Entry::KindOf(distance) != Entry::kDistance) return false;
    drop(distance);
  }
  reader.Resume(position, bitCount, buffer);
  // Special just after a failed `resolve`; the other ways out of the loop leave 0, a literal or a
  // length here.
  if (Entry::IsSpecial(entry)) {
    if (Entry::KindOf(entry) != Entry::kEndOfBlock) return false;
    reader.Drop(Entry::BitsOf(entry));
    return true;
  }
  return WalkBlockEnd(reader, literals, distances);
}

bool ZlibStrictScan::WalkBlockEnd(DeflateBitReader& in, const LiteralDecodeTable& literals,
                                  const DistanceDecodeTable& distances) {
  for (;;) {
    in.Refill();
    // Tested in each round, so data that ends without an end-of-block symbol cannot keep the loop
    // running.
    if (in.Overrun()) return false;
    uint64_t bits = in.Peek();
    uint32_t entry = literals.Lookup(bits);
    if (Entry::IsSpecial(entry)) {
      if (Entry::KindOf(entry) != Entry::kEndOfBlock) return false;
      in.Drop(Entry::BitsOf(entry));
      // The end-of-block codeword may itself reach past the data, which shows once its bits are
      // dropped.
      return !in.Overrun();
    }
    in.Drop(Entry::BitsOf(entry));
    if (Entry::DistanceFollows(entry)) {
      uint32_t distance = distances.Lookup(in.Peek());
      if (Entry::KindOf(distance) != Entry::kDistance) return false;
      in.Drop(Entry::BitsOf(distance));
    }
  }
}
