#pragma once
#include <cstdint>

// Codec type numbers as stored in pack headers and compressed ini headers. The base library
// stores and passes them on; the codecs above it give them meaning.
using CodecType = int32_t;
constexpr CodecType kCodecStore = 0;
constexpr CodecType kCodecLha = 1;
constexpr CodecType kCodecLzo = 2;
constexpr CodecType kCodecZlib = -1;
