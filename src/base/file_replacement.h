#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"

// The new contents of a file, written to a temporary file beside it ("<target><suffix>") and put
// in the target's place in one step only when complete, so that the target is at every moment
// either the old file or the whole new one. Until Commit succeeds the target is untouched; a
// replacement that fails or is not committed deletes its temporary file. Paths are those of the
// environment (a base library name goes through ResolvePath first).
class FileReplacement {
 public:
  static constexpr const char* kDefaultSuffix = ".tmp";

  explicit FileReplacement(Env* env = CurrentEnv());
  ~FileReplacement() { Discard(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Writes a whole file by a base library name: the head and the body (either may be empty)
  // one after the other. 1 when every byte was written and the file replaced; 0 otherwise, with
  // the old file untouched and no temporary file left.
  static int ReplaceContents(const char* name, const uint8_t* head, int32_t headLength,
                             const uint8_t* body, int32_t bodyLength);

  // Discards a replacement under way, then creates (or truncates) the temporary file for the
  // target. False, with nothing left behind, when it cannot be created.
  bool Create(const char* target, const char* suffix = kDefaultSuffix);
  // Appends n bytes to the temporary file. False on a short write, after which Commit refuses.
  bool Write(const void* bytes, int32_t n);
  // The temporary file while a replacement is under way (null otherwise), for writers that
  // stream into it themselves; it stays owned by the replacement.
  PlatformFile* File() { return file_.get(); }
  const std::string& TemporaryPath() const { return temporary_; }
  // The temporary file of a replacement of `target`: "<target><suffix>" beside it, or, for a name
  // so long that the suffix could take it past what the system allows in one name, a short name
  // made of the name's checksum, "~<8 hex digits><suffix>", in the same folder. Whoever removes
  // what a cut-off replacement left asks here.
  static std::string TemporaryPathFor(const std::string& target, const char* suffix);
  // Forces the temporary file to the disk, closes it, clears the target's read-only attribute
  // and renames the temporary file over the target. On failure the temporary file is deleted and
  // the target is as it was.
  bool Commit();
  // Closes and deletes the temporary file, if any.
  void Discard();

 private:
  Env* env_;
  std::unique_ptr<PlatformFile> file_;
  std::string target_;
  std::string temporary_;
  bool pending_ = false;
  bool writeFailed_ = false;
};
