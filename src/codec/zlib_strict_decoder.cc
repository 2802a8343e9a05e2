#include "codec/zlib_strict_decoder.h"

#include <libdeflate.h>

#include <cstring>

#include "base/little_endian.h"
#include "codec/deflate_bit_reader.h"
#include "codec/deflate_symbol_entries.h"

namespace {

using Entry = HuffmanEntry;
using Shape = HuffmanCodeShape::Shape;
using Symbols = DeflateSymbolEntries;

constexpr const DeflateSymbolEntries& kEntries = kDeflateSymbolEntries;
// What zlib's inflate accepts in a dynamic block header.
constexpr uint32_t kMaxDeclaredLiterals = 286;
constexpr uint32_t kMaxDeclaredDistances = 30;
constexpr uint32_t kPrecodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// The longest match, and the bytes a word copy may write past a match's end.
constexpr uint32_t kMaxMatch = 258;
constexpr uint32_t kCopySlack = 8;

// zlib takes an incomplete code only when it has a single 1-bit codeword, and a distance code
// also when it is empty.
bool Acceptable(const HuffmanCodeShape& code, bool emptyAllowed) {
  if (code.shape == Shape::kComplete) return true;
  if (code.shape == Shape::kOversubscribed) return false;
  if (code.usedSymbols == 0) return emptyAllowed;
  return code.usedSymbols == 1 && code.maxLength == 1;
}

// Copies a match of `length` bytes from `distance` bytes back; the caller has checked both.
// With `wordsFit`, word copies may write up to kCopySlack bytes past the end.
inline void CopyMatch(uint8_t* to, uint32_t distance, uint32_t length, bool wordsFit) {
  const uint8_t* from = to - distance;
  if (!wordsFit) {
    for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
    return;
  }
  uint8_t* end = to + length;
  if (distance < 8) {
    if (distance == 1) {
      std::memset(to, *from, length);
      return;
    }
    // The first 8 bytes one by one; after them the bytes repeat with a period of a multiple of
    // the distance that is 8 or more, so that whole words can follow.
    for (uint32_t i = 0; i < 8; ++i) to[i] = from[i];
    uint32_t period = distance * ((8 + distance - 1) / distance);
    to += 8;
    from = to - period;
    if (to >= end) return;
  }
  do {
    std::memcpy(to, from, 8);
    to += 8;
    from += 8;
  } while (to < end);
}

}  // namespace

ZlibStrictDecoder::ZlibStrictDecoder() {
  uint8_t lengths[Symbols::kLiteralSymbols];
  for (uint32_t s = 0; s < Symbols::kLiteralSymbols; ++s) {
    lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  }
  fixedLiterals_.Build(lengths, Symbols::kLiteralSymbols, kEntries.literals);
  for (uint32_t s = 0; s < Symbols::kDistanceSymbols; ++s) lengths[s] = 5;
  fixedDistances_.Build(lengths, Symbols::kDistanceSymbols, kEntries.distances);
}

bool ZlibStrictDecoder::Decode(const uint8_t* stream, uint32_t size, uint8_t* plain, uint32_t capacity,
                               uint32_t* produced) {
  *produced = 0;
  // The header as uncompress takes it: method 8, a window of at most 32 KiB, a valid header
  // check, no preset dictionary.
  if (size < 2) return false;
  uint32_t header = (static_cast<uint32_t>(stream[0]) << 8) | stream[1];
  if (header % 31 != 0 || (stream[0] & 0x0F) != 8 || (stream[0] >> 4) > 7 || (stream[1] & 0x20) != 0) {
    return false;
  }
  DeflateBitReader in(stream + 2, size - 2);
  Output out{plain, capacity, 0};
  for (;;) {
    uint32_t final = in.Take(1);
    uint32_t type = in.Take(2);
    if (type == 0) {
      in.AlignToByte();
      uint32_t length = in.Take(16);
      uint32_t inverse = in.Take(16);
      if (in.Overrun() || length != (~inverse & 0xFFFF) || length > out.capacity - out.size) return false;
      if (!in.CopyBytes(out.plain + out.size, length)) return false;
      out.size += length;
    } else if (type == 1) {
      if (!DecodeBlock(in, fixedLiterals_, fixedDistances_, out)) return false;
    } else if (type == 2) {
      if (!ReadDynamicCodes(in) || !DecodeBlock(in, literals_, distances_, out)) return false;
    } else {
      return false;
    }
    if (in.Overrun()) return false;
    if (final) break;
  }
  in.AlignToByte();
  uint32_t check = 0;
  for (int i = 0; i < 4; ++i) check = (check << 8) | in.Take(8);
  // libdeflate's Adler-32 runs several times faster than zlib's.
  if (in.Overrun() || check != libdeflate_adler32(1, out.plain, out.size)) return false;
  *produced = out.size;
  return true;
}

bool ZlibStrictDecoder::ReadDynamicCodes(DeflateBitReader& in) {
  uint32_t literalCount = in.Take(5) + 257;
  uint32_t distanceCount = in.Take(5) + 1;
  uint32_t precodeCount = in.Take(4) + 4;
  if (literalCount > kMaxDeclaredLiterals || distanceCount > kMaxDeclaredDistances) return false;

  uint8_t precodeLengths[19] = {};
  for (uint32_t i = 0; i < precodeCount; ++i) precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(in.Take(3));
  if (precode_.Build(precodeLengths, 19, kEntries.precode).shape != Shape::kComplete) return false;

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
    if (repeat > total - i) return false;
    while (repeat-- != 0) lengths[i++] = value;
  }
  if (in.Overrun() || lengths[Symbols::kEndOfBlock] == 0) return false;

  HuffmanCodeShape literalCode = literals_.Build(lengths, literalCount, kEntries.literals);
  HuffmanCodeShape distanceCode = distances_.Build(lengths + literalCount, distanceCount, kEntries.distances);
  return Acceptable(literalCode, false) && Acceptable(distanceCode, true);
}

bool ZlibStrictDecoder::DecodeBlock(DeflateBitReader& reader, const LiteralDecodeTable& literals,
                                    const DistanceDecodeTable& distances, Output& out) {
  // The reader's state in locals, so that the loop keeps it in registers. While a whole word of
  // data is left to load, every buffered bit is data, and a refill leaves at least 56 bits:
  // enough for a length of 15 + 5 bits and its distance of 15 + 13. While a longest match and
  // the slack of a word copy fit, no step checks the room left.
  const uint8_t* data = reader.data();
  uint32_t position = reader.position();
  uint32_t bitCount = reader.bitCount();
  uint64_t buffer = reader.buffer();
  const bool inputRoom = reader.size() >= 8;
  const uint32_t inputLimit = inputRoom ? reader.size() - 8 : 0;
  const bool outputRoom = out.capacity >= kMaxMatch + kCopySlack;
  const uint32_t outputLimit = outputRoom ? out.capacity - kMaxMatch - kCopySlack : 0;
  uint8_t* plain = out.plain;
  uint32_t size = out.size;
  auto drop = [&](uint32_t entry) {
    buffer >>= Entry::BitsOf(entry);
    bitCount -= Entry::BitsOf(entry);
  };
  uint32_t entry = 0;
  while (inputRoom && outputRoom && position <= inputLimit && size <= outputLimit) {
    uint64_t word = LoadLE32(data + position) | (static_cast<uint64_t>(LoadLE32(data + position + 4)) << 32);
    buffer |= word << bitCount;
    position += (63 - bitCount) >> 3;
    bitCount |= 56;
    entry = literals.Primary(buffer);
    if (Entry::IsSpecial(entry)) [[unlikely]] {
      if (Entry::KindOf(entry) == Entry::kLink) entry = literals.Secondary(entry, buffer);
      if (Entry::IsSpecial(entry)) break;
    }
    if (!Entry::DistanceFollows(entry)) {
      plain[size++] = static_cast<uint8_t>(Entry::ValueOf(entry));
      drop(entry);
      // A literal takes at most 15 of the 56 bits: two more literals need no refill.
      entry = literals.Primary(buffer);
      if (Entry::KindOf(entry) != Entry::kLiteral) continue;
      plain[size++] = static_cast<uint8_t>(Entry::ValueOf(entry));
      drop(entry);
      entry = literals.Primary(buffer);
      if (Entry::KindOf(entry) != Entry::kLiteral) continue;
      plain[size++] = static_cast<uint8_t>(Entry::ValueOf(entry));
      drop(entry);
      continue;
    }
    uint32_t length = Entry::ValueWithExtra(entry, buffer);
    drop(entry);
    uint32_t distanceEntry = distances.Lookup(buffer);
    if (Entry::KindOf(distanceEntry) != Entry::kDistance) return false;
    uint32_t distance = Entry::ValueWithExtra(distanceEntry, buffer);
    drop(distanceEntry);
    if (distance > size) return false;
    CopyMatch(plain + size, distance, length, true);
    size += length;
    entry = 0;
  }
  reader.Resume(position, bitCount, buffer);
  out.size = size;
  if (Entry::IsSpecial(entry)) {
    if (Entry::KindOf(entry) != Entry::kEndOfBlock) return false;
    reader.Drop(Entry::BitsOf(entry));
    return true;
  }
  return DecodeBlockEnd(reader, literals, distances, out);
}

bool ZlibStrictDecoder::DecodeBlockEnd(DeflateBitReader& in, const LiteralDecodeTable& literals,
                                       const DistanceDecodeTable& distances, Output& out) {
  for (;;) {
    in.Refill();
    if (in.Overrun()) return false;
    uint64_t bits = in.Peek();
    uint32_t entry = literals.Lookup(bits);
    if (Entry::IsSpecial(entry)) {
      if (Entry::KindOf(entry) != Entry::kEndOfBlock) return false;
      in.Drop(Entry::BitsOf(entry));
      return !in.Overrun();
    }
    in.Drop(Entry::BitsOf(entry));
    if (!Entry::DistanceFollows(entry)) {
      if (out.size == out.capacity) return false;
      out.plain[out.size++] = static_cast<uint8_t>(Entry::ValueOf(entry));
      continue;
    }
    uint32_t length = Entry::ValueWithExtra(entry, bits);
    uint32_t distanceEntry = distances.Lookup(in.Peek());
    if (Entry::KindOf(distanceEntry) != Entry::kDistance) return false;
    uint32_t distance = Entry::ValueWithExtra(distanceEntry, in.Peek());
    in.Drop(Entry::BitsOf(distanceEntry));
    if (distance > out.size || length > out.capacity - out.size) return false;
    CopyMatch(out.plain + out.size, distance, length, false);
    out.size += length;
  }
}
