#pragma once
#include <cstdint>

// The nodes of an ini file in memory. They live in the ini's MemStack and are never freed one by
// one. A node is identified by its name hash alone; the texts are kept only to be written back.
struct IniKey {
  uint32_t nameHash = 0;
  char* name = nullptr;
  char* value = nullptr;
  IniKey* next = nullptr;
};

struct IniSection {
  uint32_t nameHash = 0;
  char* name = nullptr;  // bracketed, as written: "[Environment]"
  IniKey keys;           // sentinel: only its next link is used, the first key
  IniSection* next = nullptr;
};
