#pragma once
#include <string>

#include "codec/codec.h"

// "store", "lha", "lzo", "zlib" and their type numbers.
bool CodecTypeFromName(const std::string& name, CodecType* type);
// The name of a type, or "unknown" for one that names no codec.
const char* CodecNameOf(CodecType type);
