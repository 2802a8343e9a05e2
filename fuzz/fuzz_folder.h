#pragma once
#include <cstdint>
#include <string>

#include "base/paths.h"
#include "platform/env.h"
#include "platform/mem_env.h"

// A fuzz target that needs files works in a folder of its own for each input: a fresh in-memory
// environment installed for the life of the object, so that nothing touches the disk and no input
// sees the files of another. It is the current directory, with the base library's folders set as
// the update job sets them.
class FuzzFolder {
 public:
  FuzzFolder() : installed_(&env_) {
    ChangeRootPath(".");
    ChangeWorkFolder("\\");
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  MemEnv& env() { return env_; }

  // Writes a whole file; false when it cannot be written completely.
  bool Write(const char* name, const void* bytes, size_t size) {
    auto file = env_.Create(name);
    const auto count = static_cast<int32_t>(size);
    return file != nullptr && (count == 0 || file->Write(bytes, count) == count);
  }
  bool Write(const char* name, const std::string& bytes) {
    return Write(name, bytes.data(), bytes.size());
  }

  // Reads a whole file into `out`; false when it is missing or cannot be read completely.
  bool Read(const char* name, std::string* out) {
    auto file = env_.OpenRead(name);
    if (file == nullptr) return false;
    out->assign(static_cast<size_t>(file->Size()), '\0');
    const auto count = static_cast<int32_t>(out->size());
    return count == 0 || file->Read(out->data(), count) == count;
  }

 private:
  MemEnv env_;
  ScopedEnv installed_;
};
