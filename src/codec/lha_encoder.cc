#include "codec/lha_encoder.h"

#include "codec/lha_stream_format.h"

// A match found at one position is emitted only when the search at the next position does not
// find a longer one; otherwise the first byte goes out as a literal and the newer match waits.
size_t LhaEncoder::Encode(const uint8_t* input, size_t length, uint8_t* out) {
  blocks_.Start(out);
  finder_.Start(input, length);
  while (finder_.Remainder() > 0) {
    int lastLength = finder_.MatchLength();
    int lastDistanceMinusOne = finder_.Position() - finder_.MatchPosition() - 1;
    finder_.SetMatchLength(lastLength - 1);
    finder_.Advance();
    finder_.SearchAndInsert();
    finder_.CutMatchToRemainder();
    if (finder_.MatchLength() > lastLength || lastLength < kLhaMinMatch) {
      blocks_.AddLiteral(finder_.ByteAt(finder_.Position() - 1));
      continue;
    }
    blocks_.AddMatch(lastLength, lastDistanceMinusOne & (kLhaWindowSize - 1));
    for (int k = 0; k < lastLength - 2; ++k) {
      finder_.Advance();
      finder_.Insert();
    }
    finder_.Advance();
    finder_.SetMatchLength(kLhaMinMatch - 1);
    finder_.SearchAndInsert();
    finder_.CutMatchToRemainder();
  }
  return blocks_.Finish();
}
