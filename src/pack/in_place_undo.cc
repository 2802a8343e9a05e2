#include "pack/in_place_undo.h"

#include <algorithm>

bool InPlaceUndo::Restore(Env* env, const char* path, const uint8_t* saved, int64_t savedLength,
                          int64_t oldLength) {
  if (path == nullptr || savedLength < 0 || savedLength > oldLength || oldLength > INT32_MAX ||
      (saved == nullptr && savedLength > 0))
    return false;
  // A merge only ever grows the file: one shorter than it was (or none at all, which OpenAlways
  // would make) is no file the merge left, and the undo only ever cuts.
  if (env->OpenRead(path) == nullptr) return false;
  std::unique_ptr<PlatformFile> file = env->OpenAlways(path);
  if (file == nullptr || file->Size() < oldLength || file->Seek(0, 0) != 0) return false;
  for (int64_t done = 0; done < savedLength;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(savedLength - done, INT32_MAX));
    if (file->Write(saved + done, n) != n) return false;
    done += n;
  }
  return file->SetSize(oldLength) && file->Flush();
}
