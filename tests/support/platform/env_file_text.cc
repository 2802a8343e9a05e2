/*
 * Reads a file through the given Env with a single Read and turns a failure into a marker text, so
 * a test needs just one comparison.
 */
#include "support/platform/env_file_text.h"

#include "platform/env.h"

std::string EnvFileText(Env& env, const char* path) {
  auto file = env.OpenRead(path);
  if (file == nullptr) return "<missing>";
  std::string bytes(static_cast<size_t>(file->Size()), '\0');
  if (file->Read(bytes.data(), static_cast<int32_t>(bytes.size())) !=
      static_cast<int32_t>(bytes.size())) {
    return "<short>";
  }
  return bytes;
}
