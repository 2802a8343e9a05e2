#pragma once
#include <cstdint>

// Parameters of the -lh5- stream: LZSS over an 8,192-byte window, with static Huffman codes that
// are rebuilt for every block of items.
constexpr int kLhaWindowSize = 8192;
constexpr int kLhaMinMatch = 3;
constexpr int kLhaMaxMatch = 256;
// Symbols 0-255 are literal bytes, 256-509 the match lengths 3-256 (symbol = length + 253).
constexpr int kLhaCharAlphabet = 510;
constexpr int kLhaMatchSymbolBase = 253;
// The code that sends the character/length code lengths.
constexpr int kLhaCodeLengthAlphabet = 19;
// Position symbols: the bit length (0-13) of distance - 1.
constexpr int kLhaPositionAlphabet = 14;

constexpr int kLhaCharCountBits = 9;
constexpr int kLhaCodeLengthCountBits = 5;
constexpr int kLhaPositionCountBits = 4;
constexpr int kLhaItemCountBits = 16;
constexpr int kLhaMaxCodeLength = 16;
