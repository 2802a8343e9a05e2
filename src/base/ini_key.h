#pragma once
#include <cstdint>

// One key of an ini section. Nodes live in the ini's MemStack and are never freed one by one; a
// key is identified by its name hash alone, the texts are kept to be written back.
struct IniKey {
  uint32_t nameHash = 0;
  char* name = nullptr;
  char* value = nullptr;
  IniKey* next = nullptr;
};
