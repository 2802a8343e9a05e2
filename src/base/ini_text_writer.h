#pragma once
#include <cstdint>

#include "base/ini_section.h"
#include "base/mem_block.h"

// Builds the text form of the sections from `first` on: per section its bracketed name, then one
// "key=value" line per key, then an empty line; every line ends in CR LF. The text is sized
// exactly and has no terminator. False when it is too large or its memory cannot be obtained.
bool BuildIniText(const IniSection* first, MemBlock* text, int32_t* length);
