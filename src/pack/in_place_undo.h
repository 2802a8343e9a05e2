#pragma once
#include <cstdint>

#include "platform/env.h"

// Puts a pack that a merge in place wrote (wholly or in part) back as it was: the bytes the merge
// overwrote go back at offset 0, the file is cut to its old length, and both are made durable.
// Doing it twice, or on a file the merge never reached, leaves the same old pack. A file shorter
// than the old length is refused: no merge left it.
class InPlaceUndo {
 public:
  // `saved` holds the file's first `savedLength` bytes as they were before the merge.
  static bool Restore(Env* env, const char* path, const uint8_t* saved, int64_t savedLength,
                      int64_t oldLength);
};
