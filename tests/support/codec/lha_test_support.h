#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Calls of the LHA codec through the factory, and block contents for its tests beside those of
// test_data.h.
std::vector<uint8_t> LhaEncode(const std::vector<uint8_t>& plain);
// Decodes into a destination of exactly `plainLength` bytes, so that the sanitizer sees any
// write past it, from a copy of `packed` of exactly its size. `produced` gets the plain length
// that came back.
std::vector<uint8_t> LhaDecode(const std::vector<uint8_t>& packed, uint32_t plainLength,
                               uint32_t* produced = nullptr);

// Runs of repeated bytes and repeated short records with small changes.
std::vector<uint8_t> CompressibleBytes(size_t size, uint32_t seed);
// Bytes in which no two neighbouring pairs repeat (a de Bruijn sequence of order 2), so that no
// string of 3 bytes occurs twice: the encoder finds no match at all.
std::vector<uint8_t> MatchlessBytes(size_t size);
