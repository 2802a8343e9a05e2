#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The encoder's sliding window with hash chains. The window holds up to 8,192 bytes already coded
// (offsets 0-8,191 once it has slid) and the bytes still to code (from the current position on);
// positions are 16-bit, and 0 means "none" since positions are inserted only at 8,192 or above.
class LhaMatchFinder {
 public:
  LhaMatchFinder();

  // Starts on new input: clears the window, the chain heads and the "too long" flags, loads the
  // first bytes, hashes and inserts the first position. The input must outlive the coding.
  void Start(const uint8_t* input, size_t length);
  // Moves to the next position (sliding the window when it reaches its end) and rolls the hash.
  void Advance();
  // Makes the current position the newest of its hash chain.
  void Insert();
  // Looks for a match at the current position that is longer than the current match length (at
  // least 2), records it, then inserts the position. The match may run past the input; callers
  // cut it with CutMatchToRemainder.
  void SearchAndInsert();
  void CutMatchToRemainder() {
    if (matchLength_ > remainder_) matchLength_ = remainder_;
  }

  int Remainder() const { return remainder_; }
  int Position() const { return pos_; }
  int MatchLength() const { return matchLength_; }
  void SetMatchLength(int length) { matchLength_ = length; }
  int MatchPosition() const { return matchPosition_; }
  uint8_t ByteAt(int position) const { return window_[static_cast<size_t>(position)]; }

 private:
  static constexpr int kHashSize = 8192;
  static constexpr int kHashMask = kHashSize - 1;
  // Past this many candidates a chain is flagged "too long".
  static constexpr int kChainLimit = 256;

  static int RollHash(int hash, uint8_t next) { return ((hash << 5) ^ next) & kHashMask; }
  void Slide();
  // Walks the chain of `hash` for the string at pos + skip, mapping candidates back by `skip`,
  // and counts the candidates seen.
  int WalkChain(int hash, int skip, int longest);
  size_t LoadInput(uint8_t* destination, size_t maxBytes);

  std::vector<uint8_t> window_;
  std::vector<uint16_t> head_;
  std::vector<uint16_t> link_;
  std::vector<uint8_t> tooLong_;

  const uint8_t* input_ = nullptr;
  size_t inputLeft_ = 0;
  int pos_ = 0;
  int remainder_ = 0;
  int hash_ = 0;
  int matchLength_ = 0;
  int matchPosition_ = 0;
};
