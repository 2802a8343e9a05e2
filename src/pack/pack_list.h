#pragma once
#include <array>
#include <cstdint>

#include "base/lock_section.h"
#include "base/pack_entry_source.h"
#include "pack/pack_file.h"

// The packs that DataFile can see: up to 32 open packs, searched in opening order. While a list
// exists it is the process's current one (the latest constructed wins) and the source from which
// DataFile reads pack entries.
class PackList final : public PackEntrySource {
 public:
  static constexpr int kMaxPacks = 32;

  PackList();
  ~PackList();
  PackList(const PackList&) = delete;
  PackList& operator=(const PackList&) = delete;

  // Opens one more pack after those already open. With a version other than 0 the pack must hold
  // the entry "%d.ver" of it. 1, or 0 with the count unchanged (also for a 33rd pack).
  int OpenPack(const char* path, int32_t version);
  // Closes every pack and opens those that a list file names (section "Package": "Path" and the
  // keys "0", "1", ...); a pack that fails keeps its slot, closed. 0 when the file cannot be
  // loaded or has no "Path".
  int LoadListFile(const char* path);
  void CloseAll();

  // The first slot, in opening order, whose pack holds the name; it becomes the current slot and
  // the outputs take the entry's offset and length. -1 for an empty name or when none holds it.
  int Find(const char* name, uint32_t* offset, uint32_t* length);
  // Selects the slot that the three operations below address; false for a slot not in use.
  bool SetCurrent(int32_t slot);
  int32_t ReadCurrent(void* buffer, int32_t n);
  int32_t SeekCurrent(int32_t offset, int origin);
  int DecodeCurrent(CodecBuffers& record);

  int32_t Count() const { return count_; }
  int32_t Current() const { return current_; }
  PackFile& Slot(int32_t slot) { return packs_[slot]; }
  // Held by DataFile around every pack-side open, read and seek.
  LockSection& Lock() override { return lock_; }

 private:
  // What DataFile asks of its pack entry source.
  int OpenEntry(PackEntryCursor& cursor, const char* name) override;
  int32_t ReadEntry(PackEntryCursor& cursor, void* buffer, int32_t n) override;
  int32_t SeekEntry(PackEntryCursor& cursor, int32_t offset, int origin) override;
  int SaveEntry(PackEntryCursor& cursor, DiskFile& output, const char* path) override;

  std::array<PackFile, kMaxPacks> packs_;
  int32_t count_ = 0;
  int32_t current_ = 0;
  LockSection lock_;
};

// The current pack list, or null when none exists.
PackList* CurrentPackList();
