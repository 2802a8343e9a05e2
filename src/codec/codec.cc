/*
 * Default output bound for codecs: 65536 plain bytes reserve 73113.
 */
#include "codec/codec.h"

uint32_t Codec::GetMaxPackedSize(uint32_t n) { return n + n / 10 + 1024; }
