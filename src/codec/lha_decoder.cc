#include "codec/lha_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/ui_services.h"

namespace {

constexpr uint32_t kNoSymbol = LhaDecodeTable::kNoSymbol;
constexpr int kCharLookupBits = 12;
constexpr int kTableLookupBits = 8;
// After the third length of the code-length code, 2 bits count further zero lengths.
constexpr int kCodeLengthZeroCountAfter = 3;
constexpr int kNoZeroCount = -1;

void ShowBadTable() { CurrentUiServices()->ShowMessageBox(nullptr, "Lha Decode: Bad table", ""); }

// Copies `length` bytes from `distance` back, one after the other, so that a match may overlap its
// own output. Bytes before the start of the destination are the zeroed window's.
void CopyMatch(uint8_t* plain, size_t produced, size_t distance, size_t length) {
  if (distance > produced) {
    for (size_t at = produced; at < produced + length; ++at) {
      plain[at] = at >= distance ? plain[at - distance] : 0;
    }
    return;
  }
  uint8_t* out = plain + produced;
  const uint8_t* from = out - distance;
  if (distance == 1) {
    std::memset(out, *from, length);
    return;
  }
  size_t k = 0;
  if (distance >= 8) {
    for (; k + 8 <= length; k += 8) std::memcpy(out + k, from + k, 8);
  }
  for (; k < length; ++k) out[k] = from[k];
}

// Well beyond what the last items of a whole stream may take from past its end.
constexpr int64_t kLhaMaxBitsPastEnd = 64;

}  // namespace

LhaDecoder::LhaDecoder()
    : codeLengthTable_(kLhaCodeLengthAlphabet, kTableLookupBits),
      charTable_(kLhaCharAlphabet, kCharLookupBits),
      positionTable_(kLhaPositionAlphabet, kTableLookupBits) {}

size_t LhaDecoder::Decode(const uint8_t* packed, size_t packedLength, uint8_t* plain,
                          size_t plainLength) {
  LhaBitReader reader(packed, packedLength);
  size_t produced = 0;
  uint32_t itemsLeft = 0;
  while (produced < plainLength) {
    if (itemsLeft == 0) {
      // A stream read this far past its end has ended: the zeros there would make blocks of
      // byte 0 for as long as the caller's buffer lasts.
      if (reader.BitsTakenPastEnd() > kLhaMaxBitsPastEnd) break;
      // The count is taken in 16 bits, so a count of 0 stands for 65,536 items.
      itemsLeft = reader.GetBits(kLhaItemCountBits);
      if (itemsLeft == 0) itemsLeft = 1u << kLhaItemCountBits;
      if (!ReadTables(reader)) {
        ShowBadTable();
        break;
      }
    }
    --itemsLeft;
    // One refill covers a whole item: at most 16 + 16 + 14 bits.
    reader.Refill();
    int bits = 0;
    uint32_t symbol = charTable_.Decode(reader.Peek16(), bits);
    if (symbol == kNoSymbol) {
      ShowBadTable();
      break;
    }
    reader.Skip(bits);
    if (symbol < 256) {
      plain[produced++] = static_cast<uint8_t>(symbol);
      continue;
    }
    size_t length = symbol - kLhaMatchSymbolBase;
    uint32_t positionSymbol = positionTable_.Decode(reader.Peek16(), bits);
    if (positionSymbol == kNoSymbol) {
      ShowBadTable();
      break;
    }
    reader.Skip(bits);
    uint32_t distanceMinusOne = positionSymbol;
    if (positionSymbol >= 2) {
      int extraBits = static_cast<int>(positionSymbol) - 1;
      distanceMinusOne = (1u << extraBits) + reader.TakeBuffered(extraBits);
    }
    size_t distance = (distanceMinusOne & (kLhaWindowSize - 1)) + 1;
    length = std::min(length, plainLength - produced);
    CopyMatch(plain, produced, distance, length);
    produced += length;
  }
  return produced;
}

bool LhaDecoder::ReadTables(LhaBitReader& reader) {
  return ReadCodeLengthTable(reader, kLhaCodeLengthAlphabet, kLhaCodeLengthCountBits,
                             kCodeLengthZeroCountAfter, codeLengthTable_) &&
         ReadCharLengths(reader) &&
         ReadCodeLengthTable(reader, kLhaPositionAlphabet, kLhaPositionCountBits, kNoZeroCount,
                             positionTable_);
}

// A count of 0 is followed by the one symbol that every code stands for. Otherwise each length
// is 3 bits for 0-6, or for a length k of 7 or more k - 4 one bits and a zero after the 3 bits 111.
bool LhaDecoder::ReadCodeLengthTable(LhaBitReader& reader, int alphabetSize, int countBits,
                                     int zeroCountAfter, LhaDecodeTable& table) {
  int count = static_cast<int>(reader.GetBits(countBits));
  if (count == 0) {
    table.SetSingleSymbol(reader.GetBits(countBits));
    return true;
  }
  if (count > alphabetSize) return false;
  std::fill_n(lengths_.begin(), alphabetSize, 0);
  for (int i = 0; i < count;) {
    uint32_t length = reader.GetBits(3);
    if (length == 7) {
      while (reader.GetBits(1) != 0) {
        if (++length > kLhaMaxCodeLength) return false;
      }
    }
    lengths_[i++] = static_cast<uint8_t>(length);
    if (i == zeroCountAfter) {
      // The lengths are zero already; only the position moves on.
      i += static_cast<int>(reader.GetBits(2));
    }
  }
  return table.Build(lengths_.data());
}

// Code-length symbols: 0 is one zero length, 1 with 4 bits r is r + 3 zero lengths, 2 with 9 bits
// r is r + 20 zero lengths, s of 3 or more is the length s - 2.
bool LhaDecoder::ReadCharLengths(LhaBitReader& reader) {
  int count = static_cast<int>(reader.GetBits(kLhaCharCountBits));
  if (count == 0) {
    charTable_.SetSingleSymbol(reader.GetBits(kLhaCharCountBits));
    return true;
  }
  if (count > kLhaCharAlphabet) return false;
  lengths_.fill(0);
  for (int i = 0; i < count;) {
    uint32_t symbol = ReadTableSymbol(reader);
    if (symbol == kNoSymbol) return false;
    if (symbol > 2) {
      // Above 16 it fails the table check below.
      lengths_[i++] = static_cast<uint8_t>(std::min<uint32_t>(symbol - 2, kLhaMaxCodeLength + 1));
      continue;
    }
    int run = 1;
    if (symbol == 1) run = static_cast<int>(reader.GetBits(4)) + 3;
    if (symbol == 2) run = static_cast<int>(reader.GetBits(kLhaCharCountBits)) + 20;
    if (i + run > kLhaCharAlphabet) return false;
    i += run;
  }
  return charTable_.Build(lengths_.data());
}

uint32_t LhaDecoder::ReadTableSymbol(LhaBitReader& reader) {
  reader.Refill();
  int bits = 0;
  uint32_t symbol = codeLengthTable_.Decode(reader.Peek16(), bits);
  if (symbol != kNoSymbol) reader.Skip(bits);
  return symbol;
}
