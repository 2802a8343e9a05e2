#include "codec/lha_match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/lha_stream_format.h"

namespace {
// Window layout: 8,192 bytes of history, 8,192 bytes ahead and room for one longest match.
constexpr int kWindowBytes = 2 * kLhaWindowSize + kLhaMaxMatch;
// When the position reaches this offset the window slides back by 8,192 bytes.
constexpr int kSlidePosition = kWindowBytes - kLhaMaxMatch;
constexpr int kKeptBytes = kWindowBytes - kLhaWindowSize;
// The skip-ahead past flagged chains gives up after this many bytes.
constexpr int kMaxSkip = kLhaMaxMatch - kLhaMinMatch;
// The number of equal leading bytes of a and b, up to `longest`; reads no byte past that.
int CountEqualBytes(const uint8_t* a, const uint8_t* b, int longest) {
  int length = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; length + 8 <= longest; length += 8) {
      uint64_t wordA;
      uint64_t wordB;
      std::memcpy(&wordA, a + length, 8);
      std::memcpy(&wordB, b + length, 8);
      if (wordA != wordB) return length + std::countr_zero(wordA ^ wordB) / 8;
    }
  }
  while (length < longest && a[length] == b[length]) ++length;
  return length;
}
}  // namespace

LhaMatchFinder::LhaMatchFinder()
    : window_(kWindowBytes, 0),
      head_(kHashSize, 0),
      link_(kLhaWindowSize, 0),
      tooLong_(kHashSize, 0) {}

size_t LhaMatchFinder::LoadInput(uint8_t* destination, size_t maxBytes) {
  size_t count = std::min(maxBytes, inputLeft_);
  if (count > 0) std::memcpy(destination, input_, count);
  input_ += count;
  inputLeft_ -= count;
  return count;
}

void LhaMatchFinder::Start(const uint8_t* input, size_t length) {
  // Clearing the window makes the stream depend on the input alone: comparisons may look at
  // window bytes past the end of the input.
  std::fill(window_.begin(), window_.end(), 0);
  std::fill(head_.begin(), head_.end(), 0);
  std::fill(tooLong_.begin(), tooLong_.end(), 0);
  input_ = input;
  inputLeft_ = length;
  remainder_ = static_cast<int>(LoadInput(&window_[kLhaWindowSize], kKeptBytes));
  pos_ = kLhaWindowSize;
  matchLength_ = std::min(kLhaMinMatch - 1, remainder_);
  matchPosition_ = pos_;
  hash_ = RollHash(RollHash(window_[pos_], window_[pos_ + 1]), window_[pos_ + 2]);
  Insert();
}

void LhaMatchFinder::Advance() {
  --remainder_;
  if (++pos_ == kSlidePosition) Slide();
  hash_ = RollHash(hash_, window_[pos_ + 2]);
}

void LhaMatchFinder::Insert() {
  link_[pos_ & (kLhaWindowSize - 1)] = head_[hash_];
  head_[hash_] = static_cast<uint16_t>(pos_);
}

void LhaMatchFinder::Slide() {
  std::memmove(&window_[0], &window_[kLhaWindowSize], kKeptBytes);
  remainder_ += static_cast<int>(LoadInput(&window_[kKeptBytes], kLhaWindowSize));
  pos_ -= kLhaWindowSize;
  std::fill(tooLong_.begin(), tooLong_.end(), 0);
  auto rebase = [](uint16_t& position) {
    position = position > kLhaWindowSize ? static_cast<uint16_t>(position - kLhaWindowSize) : 0;
  };
  std::for_each(head_.begin(), head_.end(), rebase);
  std::for_each(link_.begin(), link_.end(), rebase);
}

void LhaMatchFinder::SearchAndInsert() {
  if (matchLength_ < kLhaMinMatch - 1) matchLength_ = kLhaMinMatch - 1;
  matchPosition_ = pos_;

  // Chains flagged "too long" make the search key on a string further ahead, where chains are
  // shorter, and map the candidates back.
  int skip = 0;
  int hash = hash_;
  while (tooLong_[hash] != 0 && skip < kMaxSkip) {
    ++skip;
    hash = RollHash(hash, window_[pos_ + skip + 2]);
  }
  if (skip == kMaxSkip) skip = 0;

  int longest = kLhaMaxMatch;
  for (;;) {
    if (WalkChain(hash, skip, longest) >= kChainLimit) tooLong_[hash] = 1;
    // A match no longer than the skipped part may have missed a better one at skip 0.
    if (matchLength_ > skip + 2 || skip == 0) break;
    longest = skip + 2;
    skip = 0;
    hash = hash_;
  }
  Insert();
}

int LhaMatchFinder::WalkChain(int hash, int skip, int longest) {
  const uint8_t* window = window_.data();
  const uint8_t* here = window + pos_;
  int limit = pos_ > kLhaWindowSize ? pos_ + skip - kLhaWindowSize : skip;
  int count = 0;
  for (int scan = head_[hash]; scan > limit; scan = link_[scan & (kLhaWindowSize - 1)]) {
    ++count;
    const uint8_t* candidate = window + scan - skip;
    // Quick test on the byte just past the best match so far.
    if (candidate[matchLength_] != here[matchLength_]) continue;
    int length = CountEqualBytes(candidate, here, longest);
    if (length > matchLength_) {
      matchPosition_ = scan - skip;
      matchLength_ = length;
      if (length == longest) break;
    }
  }
  return count;
}
