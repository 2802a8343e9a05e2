#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Deterministic test blocks of the kinds that matter to codecs: all zero bytes (compress to
// almost nothing), text-like words (compress well, with matches at many distances) and random
// bytes (do not compress at all).
enum class TestDataKind { kZeros, kText, kRandom };

std::vector<uint8_t> MakeTestData(TestDataKind kind, size_t size, uint32_t seed = 1);
const char* TestDataKindName(TestDataKind kind);
