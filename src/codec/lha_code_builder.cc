/*
 * Turns symbol frequencies into code lengths and canonical codes of at most 16 bits. Build merges
 * the two rarest heap nodes until one is left, noting the leaves in the order they come off the
 * heap. From the finished tree it takes just the number of leaves per depth, corrects these counts
 * to the limit and deals the lengths out along the noted order. The helpers work on members that
 * Build and the earlier steps fill, so their order is fixed and one object builds one code at a
 * time.
 */
#include "codec/lha_code_builder.h"

int LhaCodeBuilder::Build(int symbolCount, uint16_t* frequencies, uint8_t* lengths,
                          uint16_t* codes) {
  symbolCount_ = symbolCount;
  frequencies_ = frequencies;
  heapSize_ = 0;
  heap_[1] = 0;
  for (int symbol = 0; symbol < symbolCount; ++symbol) {
    lengths[symbol] = 0;
    codes[symbol] = 0;
    if (frequencies[symbol] != 0) heap_[++heapSize_] = symbol;
  }
  if (heapSize_ < 2) return heap_[1];

  for (int slot = heapSize_ / 2; slot >= 1; --slot) SiftDown(slot);
  leafCount_ = 0;
  int nextNode = symbolCount;
  int node = 0;
  do {
    int least = heap_[1];
    if (least < symbolCount) leafOrder_[leafCount_++] = static_cast<uint16_t>(least);
    heap_[1] = heap_[heapSize_--];
    SiftDown(1);
    int second = heap_[1];
    if (second < symbolCount) leafOrder_[leafCount_++] = static_cast<uint16_t>(second);
    node = nextNode++;
    // The sum must be stored before the new node sinks, because SiftDown reads it through
    // frequencies_. The node overwrites `second` at the top, so each round shrinks the heap by
    // one.
    frequencies[node] = static_cast<uint16_t>(frequencies[least] + frequencies[second]);
    heap_[1] = node;
    SiftDown(1);
    left_[node] = static_cast<uint16_t>(least);
    right_[node] = static_cast<uint16_t>(second);
  } while (heapSize_ > 1);

  CountLeafDepths(node);
  LimitDepths();
  HandOutLengths(lengths);
  AssignCanonicalCodes(lengths, codes);
  return node;
}

// Moves the node at `slot` down while a child is strictly less frequent; of two children the
// right one is taken only when the left one is strictly more frequent.
void LhaCodeBuilder::SiftDown(int slot) {
  int moving = heap_[slot];
  for (int child = 2 * slot; child <= heapSize_; child = 2 * slot) {
    if (child < heapSize_ && frequencies_[heap_[child]] > frequencies_[heap_[child + 1]]) ++child;
    if (frequencies_[moving] <= frequencies_[heap_[child]]) break;
    heap_[slot] = heap_[child];
    slot = child;
  }
  heap_[slot] = moving;
}

void LhaCodeBuilder::CountLeafDepths(int root) {
  depthCount_.fill(0);
  // An explicit stack: the tree may be up to 509 levels deep.
  std::array<uint16_t, kMaxNodes> nodes{};
  std::array<uint16_t, kMaxNodes> depths{};
  int top = 0;
  nodes[top] = static_cast<uint16_t>(root);
  depths[top++] = 0;
  while (top > 0) {
    --top;
    int node = nodes[top];
    int depth = depths[top];
    if (node < symbolCount_) {
      ++depthCount_[depth < kLhaMaxCodeLength ? depth : kLhaMaxCodeLength];
      continue;
    }
    // The right child reuses the popped slot and the left one goes above it, so each level leaves
    // at most one node waiting.
    nodes[top] = right_[node];
    depths[top++] = static_cast<uint16_t>(depth + 1);
    nodes[top] = left_[node];
    depths[top++] = static_cast<uint16_t>(depth + 1);
  }
}

// Leaves deeper than 16 were counted at 16, which over-fills the code space. Each unit of excess
// takes one leaf off 16 and splits the deepest leaf above 16 into two one level deeper.
void LhaCodeBuilder::LimitDepths() {
  uint32_t sum = 0;
  for (int depth = kLhaMaxCodeLength; depth > 0; --depth) {
    sum += static_cast<uint32_t>(depthCount_[depth]) << (kLhaMaxCodeLength - depth);
  }
  // A full tree sums to exactly 65,536, so the low 16 bits are the excess. For example, 18 leaves
  // in a chain count one each at depths 1-15 and three at 16, excess 1; the loop leaves none at 15
  // and four at 16.
  uint32_t excess = sum & 0xFFFF;
  if (excess == 0) return;
  depthCount_[kLhaMaxCodeLength] -= static_cast<int>(excess);
  for (; excess > 0; --excess) {
    for (int depth = kLhaMaxCodeLength - 1; depth > 0; --depth) {
      if (depthCount_[depth] != 0) {
        --depthCount_[depth];
        depthCount_[depth + 1] += 2;
        break;
      }
    }
  }
}

// LimitDepths keeps the number of leaves, so the counts use up leafOrder_ exactly.
void LhaCodeBuilder::HandOutLengths(uint8_t* lengths) const {
  int next = 0;
  for (int length = kLhaMaxCodeLength; length > 0; --length) {
    for (int k = 0; k < depthCount_[length]; ++k) {
      lengths[leafOrder_[next++]] = static_cast<uint8_t>(length);
    }
  }
}

void LhaCodeBuilder::AssignCanonicalCodes(const uint8_t* lengths, uint16_t* codes) const {
  std::array<uint32_t, kLhaMaxCodeLength + 2> nextCode{};
  uint32_t code = 0;
  // Lengths 1, 2, 2 give first codes 0 and 2, hence the codes 0, 10 and 11 in binary.
  for (int length = 1; length <= kLhaMaxCodeLength; ++length) {
    nextCode[length] = code;
    code = (code + static_cast<uint32_t>(depthCount_[length])) << 1;
  }
  for (int symbol = 0; symbol < symbolCount_; ++symbol) {
    if (lengths[symbol] != 0) codes[symbol] = static_cast<uint16_t>(nextCode[lengths[symbol]]++);
  }
}
