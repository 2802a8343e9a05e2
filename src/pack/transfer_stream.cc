/*
 * Wraps at most one PlatformFile, whose presence is the open state that reads, writes and seeks
 * check first; Open replaces it and Close drops it.
 */
#include "pack/transfer_stream.h"

TransferStream::TransferStream(Env* env) : env_(env) {}

TransferStream::~TransferStream() { Close(); }

bool TransferStream::Open(const char* name, int mode) {
  Close();
  if (name == nullptr) return false;
  switch (mode) {
    case kRead:
      file_ = env_->OpenRead(name);
      break;
    case kCreate:
      file_ = env_->Create(name);
      break;
    case kAppend:
      file_ = env_->OpenAlways(name);
      appending_ = true;
      if (file_ != nullptr) file_->Seek(0, 2);
      break;
    default:
      // The earlier file is already closed by now, so an unknown mode leaves the stream closed.
      return false;
  }
  if (file_ == nullptr) appending_ = false;
  return IsOpen();
}

bool TransferStream::Close() {
  file_.reset();
  appending_ = false;
  return true;
}

int32_t TransferStream::Read(void* buffer, int32_t n) {
  if (!IsOpen()) return 0;
  return file_->Read(buffer, n);
}

int32_t TransferStream::ReadAt(int64_t offset, void* buffer, int32_t n) {
  if (!IsOpen()) return 0;
  return file_->ReadAt(offset, buffer, n);
}

int32_t TransferStream::Write(const void* buffer, int32_t n) {
  if (!IsOpen()) return 0;
  // Moves to the end again for each write, as a Seek or a read may have moved the position since.
  if (appending_ && file_->Seek(0, 2) < 0) return 0;
  return file_->Write(buffer, n);
}

int TransferStream::Seek(int32_t offset, int origin) {
  if (!IsOpen()) return 0;
  // PlatformFile answers with the new position; callers here get just success or refusal.
  return file_->Seek(offset, origin) < 0 ? -1 : 0;
}

int64_t TransferStream::Tell() {
  if (!IsOpen()) return 0;
  int64_t position = file_->Seek(0, 1);
  return position < 0 ? 0 : position;
}

bool TransferStream::Flush() { return IsOpen() && file_->Flush(); }

void TransferStream::StartWriteBack() {
  if (IsOpen()) file_->StartWriteBack();
}
