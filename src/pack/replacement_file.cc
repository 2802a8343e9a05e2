/*
 * Keeps `pending_` true from just before the temporary file is opened until it is renamed or
 * discarded, which tells Discard, also run by the destructor, whether to delete it.
 */
#include "pack/replacement_file.h"

#include "base/text_utils.h"

ReplacementFile::ReplacementFile(Env* env) : env_(env), stream_(env) {}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Create(const char* targetPath) {
  Discard();
  // Name, ten suffix bytes and terminator must fit in 276, so 265 bytes is the longest name
  // accepted.
  if (targetPath == nullptr || TextLength(targetPath) + TextLength(kSuffix) >= kPathSize) return false;
  TextCopy(targetPath_, targetPath);
  TextCopy(tempPath_, targetPath);
  TextAppend(tempPath_, kSuffix);
  pending_ = true;
  if (stream_.Open(tempPath_, TransferStream::kCreate)) return true;
  // Nothing may be left behind, not even a file that was created but could not be opened.
  Discard();
  return false;
}

bool ReplacementFile::Commit() {
  if (!pending_) return false;
  // Flushed before the rename, or a power cut could leave the target's name on incomplete
  // contents.
  bool durable = stream_.Flush();
  stream_.Close();
  if (!durable || !env_->RenameReplace(tempPath_, targetPath_)) {
    Discard();
    return false;
  }
  pending_ = false;
  return true;
}

void ReplacementFile::Discard() {
  stream_.Close();
  if (!pending_) return;
  env_->RemoveFile(tempPath_);
  pending_ = false;
}
