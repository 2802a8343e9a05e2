/*
 * Builds the new contents in a temporary file next to the target and renames it over the target
 * only after both parts and the flush have succeeded.
 */
#include "base/file_replace.h"

#include <string>

#include "base/disk_file.h"
#include "base/paths.h"
#include "platform/env.h"

namespace {

bool WriteAll(DiskFile& file, const uint8_t* bytes, int32_t length) {
  return length <= 0 || file.Write(bytes, length) == length;
}

}  // namespace

int ReplaceFileContents(const char* name, const uint8_t* head, int32_t headLength, const uint8_t* body,
                        int32_t bodyLength) {
  const std::string temporary = std::string(name) + ".tmp";
  DiskFile file;
  if (!file.Create(temporary.c_str())) return 0;
  // The chain stops at the first failure, so a short head is never followed by the body.
  bool written = WriteAll(file, head, headLength) && WriteAll(file, body, bodyLength) && file.Flush();
  // Closed on success and failure alike, before the file is renamed or removed.
  file.Close();

  char from[kPathBufferSize];
  char to[kPathBufferSize];
  ResolvePath(from, temporary.c_str());
  ResolvePath(to, name);
  Env* env = CurrentEnv();
  if (written) {
    // A read-only file could not be replaced on every system; the new file has normal attributes.
    env->SetNormalAttributes(to);
    written = env->RenameReplace(from, to);
  }
  if (!written) env->RemoveFile(from);
  return written ? 1 : 0;
}
