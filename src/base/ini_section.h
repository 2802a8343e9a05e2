#pragma once
#include <cstdint>

#include "base/ini_key.h"

// One section of an ini file, identified by the hash of its bracketed name alone.
struct IniSection {
  uint32_t nameHash = 0;
  char* name = nullptr;  // bracketed, as written: "[Environment]"
  IniKey keys;           // sentinel: only its next link is used, the first key
  IniSection* next = nullptr;
};
