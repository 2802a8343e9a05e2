#pragma once
#include "pack/transfer_stream.h"
#include "platform/env.h"

// The new contents of a file, written to a temporary file beside it (same folder, the target's
// name plus kSuffix) and put in the target's place in one step only when complete. Until Commit
// succeeds the target is untouched; a replacement that is not committed deletes its temporary file.
class ReplacementFile {
 public:
  static constexpr const char* kSuffix = ".merge-tmp";
  // Room for a target name of up to 259 bytes plus the suffix.
  static constexpr int kPathSize = 260 + 16;

  explicit ReplacementFile(Env* env = CurrentEnv());
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates (or truncates) the temporary file for the named target; false when it cannot.
  bool Create(const char* targetPath);
  TransferStream* stream() { return &stream_; }
  // Forces the temporary file to the disk, closes it and renames it over the target. On failure
  // the temporary file is deleted and the target is as it was.
  bool Commit();
  // Closes and deletes the temporary file, if any.
  void Discard();

 private:
  Env* env_;
  TransferStream stream_;
  char targetPath_[kPathSize] = {};
  char tempPath_[kPathSize] = {};
  bool pending_ = false;
};
