/*
 * Keeps a row of packs and resolves a name to the first slot that holds it. A successful search
 * also moves the current slot, which the raw read, seek and decode calls then use, so a search or
 * SetCurrent must come first and another one in between redirects them. Entry calls build a
 * short-lived PackEntryReader, because the position lives in the caller's cursor and not in the
 * reader.
 */
#include "pack/pack_list.h"

#include <cstdio>

#include "base/debug_output.h"
#include "base/ini_file.h"
#include "base/paths.h"
#include "pack/pack_entry_reader.h"

namespace {
PackList* g_currentPackList = nullptr;
// The work folder and the pack names of a list file: at most 31 characters.
constexpr int kListTextSize = 32;
}  // namespace

PackList* CurrentPackList() { return g_currentPackList; }

PackList::PackList() {
  g_currentPackList = this;
  InstallPackEntrySource(this);
}

PackList::~PackList() {
  // Destroying an older list leaves a newer one current; destroying the newest leaves none, as the
  // older one does not come back.
  if (g_currentPackList == this) g_currentPackList = nullptr;
  RemovePackEntrySource(this);
  CloseAll();
}

int PackList::OpenPack(const char* path, int32_t version) {
  // No slot is in use here, so this only puts the current slot back to 0.
  if (count_ == 0) CloseAll();
  if (count_ >= kMaxPacks) {
    DebugPrint("PakList Open : %s ... Fail", path);
    return 0;
  }
  PackFile& pack = packs_[count_];
  if (!pack.Open(path)) {
    DebugPrint("PakList Open : %s ... Fail", path);
    return 0;
  }
  if (version != 0) {
    char versionName[16];
    std::snprintf(versionName, sizeof versionName, "%d.ver", version);
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!pack.Find(versionName, &offset, &length)) {
      // The slot is not counted yet, so CloseAll would not reach this pack.
      pack.Close();
      return 0;
    }
  }
  ++count_;
  DebugPrint("PakList Open : %s ... Ok", path);
  return 1;
}

int PackList::LoadListFile(const char* path) {
  IniFile listFile;
  if (!listFile.Load(path)) return 0;
  char workFolder[kListTextSize];
  // Both early returns come before CloseAll, so packs already open stay open.
  if (!listFile.GetTextOr("Package", "Path", "", workFolder, kListTextSize - 1)) return 0;
  ChangeWorkFolder(workFolder);
  CloseAll();
  while (count_ < kMaxPacks) {
    char key[16];
    // With keys 0, 1 and 3 the loop stops at the missing 2, and 3 is never read.
    std::snprintf(key, sizeof key, "%d", count_);
    char name[kListTextSize];
    if (!listFile.GetTextOr("Package", key, "", name, kListTextSize - 1)) break;
    // A pack that fails keeps its slot, closed, so that the next key is the next number.
    DebugPrint(
        packs_[count_].Open(name) ? "PakList Open : %s ... Ok" : "PakList Open : %s ... Fail",
        name);
    ++count_;
  }
  return 1;
}

void PackList::CloseAll() {
  for (int32_t slot = 0; slot < count_; ++slot) packs_[slot].Close();
  count_ = 0;
  current_ = 0;
}

int PackList::Find(const char* name, uint32_t* offset, uint32_t* length) {
  if (count_ == 0 || name == nullptr || name[0] == '\0') return -1;
  for (int32_t slot = 0; slot < count_; ++slot) {
    // A slot kept for a failed pack has no entries and answers 0, so the search passes over it.
    if (packs_[slot].Find(name, offset, length)) {
      current_ = slot;
      return slot;
    }
  }
  return -1;
}

bool PackList::SetCurrent(int32_t slot) {
  if (slot < 0 || slot >= count_) return false;
  current_ = slot;
  return true;
}

int32_t PackList::ReadCurrent(void* buffer, int32_t n) { return packs_[current_].Read(buffer, n); }

int32_t PackList::SeekCurrent(int32_t offset, int origin) {
  return packs_[current_].Seek(offset, origin);
}

// The codec is the current pack's own, so the slot must still be the one the block was read from.
int PackList::DecodeCurrent(CodecBuffers& record) { return packs_[current_].Decode(record); }

int PackList::OpenEntry(PackEntryCursor& cursor, const char* name) {
  return PackEntryReader(*this, cursor).Open(name);
}

int32_t PackList::ReadEntry(PackEntryCursor& cursor, void* buffer, int32_t n) {
  return PackEntryReader(*this, cursor).Read(buffer, n);
}

int32_t PackList::SeekEntry(PackEntryCursor& cursor, int32_t offset, int origin) {
  return PackEntryReader(*this, cursor).Seek(offset, origin);
}

int PackList::SaveEntry(PackEntryCursor& cursor, DiskFile& output, const char* path) {
  return PackEntryReader(*this, cursor).SaveToDisk(output, path);
}
