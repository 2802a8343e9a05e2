/*
 * Gives one reading interface over a disk file and a pack entry. Open tries the places the current
 * file source names, and afterwards entry_.packIndex decides where each call goes: negative means
 * disk_, otherwise the installed PackEntrySource. Reads and seeks in a pack hold that source's
 * lock, while the position stays in this object's own cursor.
 */
#include "base/data_file.h"

#include "base/file_source.h"
#include "base/pack_entry_source.h"
#include "platform/gbk_path.h"
#include "platform/marked_path.h"

// Works byte by byte from index 1, so \data\a.ini becomes \data/a.ini.
std::string DataFile::PackLookupName(const char* name) {
  std::string converted = name;
  for (size_t i = 1; i < converted.size(); ++i) {
    if (converted[i] == '\\') converted[i] = '/';
  }
  return converted;
}

// Steps by whole characters: in the GBK pair 95 5C the second byte equals a backslash but is
// stepped over, where PackLookupName would change it.
std::string DataFile::DiskLookupName(const char* name) {
  std::string converted = name;
  // A marked part holds no backslash; its bytes are no GBK characters to read.
  for (size_t i = MarkedPartLength(converted); i < converted.size();
       i += GbkCharLength(converted, i)) {
    if (converted[i] == '\\' && i > 0) converted[i] = '/';
  }
  return converted;
}

int DataFile::Open(const char* name) {
  if (name == nullptr) return 0;
  const std::string onDisk = DiskLookupName(name);
  const std::string inPacks = PackLookupName(name);
  Close();
  switch (CurrentFileSource()) {
    case kDiskThenPack:
      // The second place is tried only when the first fails, so a file present in both comes from
      // the first.
      return (disk_.OpenRead(onDisk.c_str()) || OpenFromPacks(inPacks.c_str())) ? 1 : 0;
    case kPackThenDisk:
      return (OpenFromPacks(inPacks.c_str()) || disk_.OpenRead(onDisk.c_str())) ? 1 : 0;
    case kDiskOnly:
      return disk_.OpenRead(onDisk.c_str());
    case kPackOnly:
      return OpenFromPacks(inPacks.c_str());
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
  // Needs no lock, since the position belongs to this object's cursor and not to the shared
  // source.
  if (entry_.packIndex < 0) return disk_.Tell();
  return static_cast<int32_t>(entry_.position);
}

int32_t DataFile::Size() {
  if (entry_.packIndex < 0) return disk_.Size();
  return static_cast<int32_t>(entry_.entryLength);
}

int DataFile::SaveToDisk(const char* path) {
  if (entry_.packIndex < 0) return 1;
  PackEntrySource* source = CurrentPackEntrySource();
  if (source == nullptr) return 0;
  return source->SaveEntry(entry_, disk_, path);
}

void DataFile::Close() {
  disk_.Close();
  entry_.Release();
}
