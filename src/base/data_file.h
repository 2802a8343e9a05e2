#pragma once
#include <cstdint>
#include <string>

#include "base/disk_file.h"
#include "base/pack_entry_cursor.h"

// A read-only file that is either a disk file or an entry of one of the loaded packs; where Open
// looks follows the process-wide file source. Pack entries come from the installed
// PackEntrySource, which decodes them block by block.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile() { Close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  int Open(const char* name);
  int32_t Read(void* buffer, int32_t n);
  int32_t Seek(int32_t offset, int origin);
  int32_t Tell() const;
  int32_t Size();
  void Close();

  // Writes the open pack entry, decoded, to a disk file: 1 when all of it was written, or when
  // this file is not a pack entry; 0 otherwise.
  int SaveToDisk(const char* path);
  // The pack list slot of the open entry; -1 when closed or on the disk.
  int32_t PackIndex() const { return entry_.packIndex; }

  // The name as Open looks it up in the packs: every backslash byte but a leading one becomes
  // '/', a character's second byte too, since that is how the entries of packs on disk were keyed.
  static std::string PackLookupName(const char* name);
  // The name as Open hands it to the disk: every backslash that separates, but a leading one,
  // becomes '/'; a character's second byte stays what it is (a name is never cut in two).
  static std::string DiskLookupName(const char* name);

 private:
  // Tries the installed pack entry source under its lock.
  int OpenFromPacks(const char* name);

  DiskFile disk_;
  PackEntryCursor entry_;
};
