/*
 * Walks an -lh5- stream block by block: a 16-bit item count, then the code-length code, the
 * character/length code and the position code, then the items. BitSource hands out the bits and
 * Code turns lists of lengths into prefix codes. ParseLhaStream drives both in exactly the
 * stream's order, since each read moves one shared position. A failure becomes a text in the
 * result and ends the parse.
 */
#include "support/codec/lha_item_parser.h"

#include <map>
#include <utility>

namespace {

class BitSource {
 public:
  // Keeps a reference, so the vector must outlive the BitSource.
  explicit BitSource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Past the end every bit is 0 and `overrun` is set.
  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      uint32_t bit = 0;
      if (position_ < bytes_.size() * 8) {
        // The top bit of a byte comes first: position 10 is byte 1 shifted right by 5.
        bit = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1;
      } else {
        overrun = true;
      }
      // Moves on past the end too, so position() can exceed total(); bitsLeft is held at 0 for
      // that case.
      ++position_;
      value = value << 1 | bit;
    }
    return value;
  }
  size_t position() const { return position_; }
  size_t total() const { return bytes_.size() * 8; }
  bool overrun = false;

 private:
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};

// A canonical code as a map from (length, code) to symbol; a single symbol sent alone has
// length 0 and code 0.
class Code {
 public:
  static Code Single(int symbol) {
    Code code;
    code.symbols_[{0, 0}] = symbol;
    return code;
  }
  // Codes are handed out by rising length and, within a length, by rising symbol: lengths {1, 2,
  // 2} give 0, 10 and 11. A symbol of length 0 gets no code.
  static Code FromLengths(const std::vector<uint8_t>& lengths) {
    Code code;
    uint32_t next = 0;
    for (int length = 1; length <= 16; ++length) {
      for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] == length) code.symbols_[{length, next++}] = static_cast<int>(symbol);
      }
      next <<= 1;
    }
    return code;
  }
  // -1 when no code of up to 16 bits matches.
  int Read(BitSource& bits) const {
    uint32_t value = 0;
    // Starts at length 0, so that a code made by Single matches before a bit is taken.
    for (int length = 0; length <= 16; ++length) {
      if (length > 0) value = value << 1 | bits.Bits(1);
      auto it = symbols_.find({length, value});
      if (it != symbols_.end()) return it->second;
    }
    return -1;
  }

 private:
  std::map<std::pair<int, uint32_t>, int> symbols_;
};

// Lengths of the code-length and position codes; no lengths when the code is sent as one symbol.
bool ReadSmallLengths(BitSource& bits, int alphabet, int countBits, int zeroCountAfter,
                      std::vector<uint8_t>& lengths, Code& code) {
  int count = static_cast<int>(bits.Bits(countBits));
  if (count == 0) {
    code = Code::Single(static_cast<int>(bits.Bits(countBits)));
    lengths.clear();
    return true;
  }
  if (count > alphabet) return false;
  lengths.assign(static_cast<size_t>(alphabet), 0);
  for (int i = 0; i < count;) {
    int length = static_cast<int>(bits.Bits(3));
    // From 7 up the length goes on in unary: 111 then 110 is 9. The zeros past the end stop this
    // loop too.
    if (length == 7) {
      while (bits.Bits(1) == 1) ++length;
    }
    lengths[static_cast<size_t>(i++)] = static_cast<uint8_t>(length);
    // After that many lengths, two bits say how many more stay 0. The position code passes -1,
    // which i never equals.
    if (i == zeroCountAfter) i += static_cast<int>(bits.Bits(2));
  }
  code = Code::FromLengths(lengths);
  return true;
}

}  // namespace

LhaItem LhaLiteral(uint8_t byte) {
  LhaItem item;
  item.literal = byte;
  return item;
}

LhaItem LhaMatch(int length, int distance) {
  LhaItem item;
  item.isMatch = true;
  item.length = length;
  item.distance = distance;
  return item;
}

LhaParse ParseLhaStream(const std::vector<uint8_t>& stream, size_t plainLength) {
  LhaParse parse;
  BitSource bits(stream);
  size_t covered = 0;
  while (covered < plainLength) {
    LhaBlock block;
    uint32_t itemCount = bits.Bits(16);
    std::vector<uint8_t> tableLengths;
    Code tableCode;
    if (!ReadSmallLengths(bits, 19, 5, 3, tableLengths, tableCode)) {
      parse.error = "code-length count";
      break;
    }
    int charCount = static_cast<int>(bits.Bits(9));
    Code charCode;
    if (charCount == 0) {
      charCode = Code::Single(static_cast<int>(bits.Bits(9)));
    } else {
      block.charLengths.assign(510, 0);
      for (int i = 0; i < charCount && parse.error.empty();) {
        int symbol = tableCode.Read(bits);
        if (symbol < 0) parse.error = "code-length code";
        // Symbols 0 to 2 are runs of zero lengths: one, 3 to 18, or 20 to 531. The zeros are
        // already in place, so just i moves; symbol 1 with bits 0101 skips 8.
        int run = symbol == 0   ? 1
                  : symbol == 1 ? static_cast<int>(bits.Bits(4)) + 3
                  : symbol == 2 ? static_cast<int>(bits.Bits(9)) + 20
                                : 0;
        // Larger symbols are the length plus 2: 3 means length 1, and 18 means 16, the longest
        // that FromLengths gives codes to.
        if (symbol > 2)
          block.charLengths[static_cast<size_t>(i++)] = static_cast<uint8_t>(symbol - 2);
        i += run;
      }
      charCode = Code::FromLengths(block.charLengths);
    }
    Code positionCode;
    if (parse.error.empty() &&
        !ReadSmallLengths(bits, 14, 4, -1, block.positionLengths, positionCode)) {
      parse.error = "position count";
    }
    // The item count ends a block, not plainLength, so the last match may take `covered` past
    // plainLength.
    for (uint32_t i = 0; i < itemCount && parse.error.empty(); ++i) {
      int symbol = charCode.Read(bits);
      if (symbol < 0) {
        parse.error = "character/length code";
      } else if (symbol < 256) {
        block.items.push_back(LhaLiteral(static_cast<uint8_t>(symbol)));
        covered += 1;
      } else {
        int j = positionCode.Read(bits);
        if (j < 0) parse.error = "position code";
        // From 2 up, j is the bit width of the distance minus one, whose leading 1 is not sent: j
        // = 5 with bits 0110 gives 16 + 6 = 22, so distance 23.
        int distanceMinusOne = j < 2 ? j : (1 << (j - 1)) + static_cast<int>(bits.Bits(j - 1));
        // Symbol 256 is length 3 and symbol 509 is length 256.
        block.items.push_back(LhaMatch(symbol - 253, distanceMinusOne + 1));
        covered += static_cast<size_t>(symbol - 253);
      }
    }
    // Kept even after an error in its codes or items, so that a test can see how far the block
    // got.
    parse.blocks.push_back(std::move(block));
    if (!parse.error.empty()) break;
    // Past the end the item count reads as 0 and covers nothing, so without this check the outer
    // loop would not end.
    if (bits.overrun) {
      parse.error = "stream ends inside a block";
      break;
    }
  }
  parse.bitsRead = bits.position();
  parse.bitsLeft = bits.total() > bits.position() ? bits.total() - bits.position() : 0;
  return parse;
}
