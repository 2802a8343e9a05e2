#pragma once
#include <cstdint>
#include <map>

#include "base/disk_file.h"
#include "base/mem_block.h"
#include "codec/codec.h"
#include "pack/pack_format.h"

// The reader of one pack: its header, its whole index in memory, a lookup by key, raw access to
// the file and the pack's codec for its packed blocks.
class PackFile {
 public:
  PackFile() = default;
  ~PackFile() { Close(); }
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;

  // 1 when the file is a pack whose header and index could be read in full and whose entries
  // are all shorter than 64 MiB; 0 otherwise, closed.
  int Open(const char* path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // 1 with the entry's offset and plain length when the pack holds the name's key (the name is
  // looked up as its PackEntryName); 0 with the outputs untouched otherwise.
  int Find(const char* name, uint32_t* offset, uint32_t* length) const;
  // The same by key; a key held twice answers the later index entry.
  bool FindKey(uint32_t key, PackIndexEntry* entry) const;

  int32_t Read(void* buffer, int32_t n) { return file_.Read(buffer, n); }
  int32_t Seek(int32_t offset, int origin) { return file_.Seek(offset, origin); }
  // Non-zero when the codec decoded the block; 0 when it refused or the pack has no codec.
  int Decode(CodecBuffers& record);

  uint32_t EntryCount() const { return entryCount_; }
  CodecType GetCodecType() const { return codecType_; }
  bool HasCodec() const { return codec_ != nullptr; }
  const char* Magic() const { return magic_; }
  // Index entry i in file order (i below EntryCount()).
  PackIndexEntry IndexEntryAt(uint32_t i) const;
  // The file's size in bytes.
  uint32_t FileSize() { return static_cast<uint32_t>(file_.Size()); }

 private:
  bool LoadIndex();

  uint32_t entryCount_ = 0;
  CodecType codecType_ = 0;
  DiskFile file_;
  MemBlock index_;
  Codec* codec_ = nullptr;  // owned: made by g_CreateCodec, given back by g_ReleaseCodec
  std::map<uint32_t, const uint8_t*> byKey_;  // key -> its 12-byte record inside index_
  char magic_[9] = {};
};
