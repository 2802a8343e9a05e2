#pragma once
#include <array>
#include <cstdint>

#include "codec/lha_stream_format.h"

// Builds the Huffman code of one alphabet (at most 510 symbols) from the frequencies of a block.
// The heap order, the depth-16 limit and the order in which lengths are handed out decide the
// exact bits of every stream, so they follow the stream's reference construction step by step.
class LhaCodeBuilder {
 public:
  // `frequencies` holds the symbols' 16-bit frequencies and has room for 2 * symbolCount - 1
  // entries: internal nodes keep theirs behind the symbols'. Fills lengths and codes of all
  // symbols. Returns the root: a symbol below symbolCount when fewer than two symbols occur (that
  // one, or 0 when none does; it is coded in zero bits), else an internal node (symbolCount or
  // above) whose frequency is the sum of all.
  int Build(int symbolCount, uint16_t* frequencies, uint8_t* lengths, uint16_t* codes);

 private:
  static constexpr int kMaxNodes = 2 * kLhaCharAlphabet;

  void SiftDown(int slot);
  void CountLeafDepths(int root);
  void LimitDepths();
  void HandOutLengths(uint8_t* lengths) const;
  void AssignCanonicalCodes(const uint8_t* lengths, uint16_t* codes) const;

  int symbolCount_ = 0;
  uint16_t* frequencies_ = nullptr;
  // 1-based binary min-heap of node numbers, ordered by frequency.
  std::array<int, kLhaCharAlphabet + 1> heap_{};
  int heapSize_ = 0;
  std::array<uint16_t, kMaxNodes> left_{};
  std::array<uint16_t, kMaxNodes> right_{};
  // Leaves in the order they left the heap: the first ones get the longest codes.
  std::array<uint16_t, kLhaCharAlphabet> leafOrder_{};
  int leafCount_ = 0;
  // Leaves per depth 1-16; deeper leaves are counted at 16.
  std::array<int, kLhaMaxCodeLength + 1> depthCount_{};
};
