#pragma once
#include <cstdint>

// Where DataFile::Open looks for a name. Any other value makes every open fail.
enum FileSourceValue : int32_t {
  kDiskThenPack = 0,
  kPackThenDisk = 1,
  kDiskOnly = 2,
  kPackOnly = 3,
};

// Stored without any check.
void SelectFileSource(int32_t value);
int32_t CurrentFileSource();
