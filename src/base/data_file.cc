/*
 * Reads one file that lies either on disk or inside a pack. Open tries the places in the order the
 * current file source sets, and from then on the sign of entry_.packIndex routes each call:
 * negative means disk_, otherwise the pack entry source, whose lock is held during opens, reads
 * and seeks.
 */
#include "base/data_file.h"

#include "base/file_source.h"
#include "base/pack_entry_source.h"

// Cuts names longer than kNameBufferSize - 1 and keeps a leading backslash: \a\b becomes \a/b.
void DataFile::LookupName(const char* name, char out[kNameBufferSize]) {
  int i = 0;
  for (; name[i] != '\0' && i < kNameBufferSize - 1; ++i) {
    out[i] = (name[i] == '\\' && i > 0) ? '/' : name[i];
  }
  out[i] = '\0';
}

int DataFile::Open(const char* name) {
  if (name == nullptr) return 0;
  char converted[kNameBufferSize];
  LookupName(name, converted);
  // The former file is closed even if the new one is not found; a null name returned earlier and
  // leaves it open.
  Close();
  switch (CurrentFileSource()) {
    case kDiskThenPack:
      return (disk_.OpenRead(converted) || OpenFromPacks(converted)) ? 1 : 0;
    case kPackThenDisk:
      return (OpenFromPacks(converted) || disk_.OpenRead(converted)) ? 1 : 0;
    case kDiskOnly:
      return disk_.OpenRead(converted);
    case kPackOnly:
      return OpenFromPacks(converted);
    default:
      return 0;
  }
}

int DataFile::OpenFromPacks(const char* name) {
  PackEntrySource* source = CurrentPackEntrySource();
  if (source == nullptr) return 0;
  LockGuard guard(source->Lock());
  return source->OpenEntry(entry_, name);
}

int32_t DataFile::Read(void* buffer, int32_t n) {
  if (entry_.packIndex < 0) return disk_.Read(buffer, n);
  PackEntrySource* source = CurrentPackEntrySource();
  if (source == nullptr) return 0;
  LockGuard guard(source->Lock());
  return source->ReadEntry(entry_, buffer, n);
}

int32_t DataFile::Seek(int32_t offset, int origin) {
  if (entry_.packIndex < 0) return disk_.Seek(offset, origin);
  PackEntrySource* source = CurrentPackEntrySource();
  if (source == nullptr) return 0;
  LockGuard guard(source->Lock());
  return source->SeekEntry(entry_, offset, origin);
}

int32_t DataFile::Tell() const {
  if (entry_.packIndex < 0) return disk_.Tell();
  // Position and length are kept in the entry itself, so neither the source nor its lock is
  // needed.
  return static_cast<int32_t>(entry_.position);
}

int32_t DataFile::Size() {
  if (entry_.packIndex < 0) return disk_.Size();
  return static_cast<int32_t>(entry_.entryLength);
}

int DataFile::SaveToDisk(const char* path) {
  // A file that is not from a pack needs no extraction, which counts as success.
  if (entry_.packIndex < 0) return 1;
  PackEntrySource* source = CurrentPackEntrySource();
  if (source == nullptr) return 0;
  return source->SaveEntry(entry_, disk_, path);
}

void DataFile::Close() {
  disk_.Close();
  entry_.Release();
}
