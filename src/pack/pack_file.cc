/*
 * Opens one pack and answers lookups from memory: the whole index is loaded into one buffer, and a
 * map leads from each key to its record there. Reads and seeks go straight to the file, while
 * packed blocks pass through the codec that the header names. A bad header or index ends in Close,
 * which leaves the object empty.
 */
#include "pack/pack_file.h"

#include "base/paths.h"
#include "base/text_utils.h"
#include "codec/codec_factory.h"
#include "pack/pack_entry_key.h"

int PackFile::Open(const char* path) {
  if (entryCount_ != 0 || IsOpen()) Close();
  if (!file_.OpenRead(path)) return 0;
  uint8_t header[kPackHeaderSize];
  if (file_.Read(header, kPackHeaderSize) != kPackHeaderSize || !IsPackMagic(header)) {
    Close();
    return 0;
  }
  const PackHeader fields = LoadPackHeader(header);
  // Only 8 bytes are copied; the ninth byte of magic_ stays zero and ends the text.
  g_MemCopyBytes(magic_, fields.magic, 8);
  entryCount_ = fields.entryCount;
  codecType_ = fields.codecType;
  g_CreateCodec(&codec_, codecType_);
  if (entryCount_ == 0) return 1;
  if (!LoadIndex()) {
    Close();
    return 0;
  }
  return 1;
}

bool PackFile::LoadIndex() {
  // A file shorter than the index it claims is refused before any buffer is taken for it.
  const uint64_t indexBytes = static_cast<uint64_t>(entryCount_) * kPackIndexEntrySize;
  const uint64_t fileSize = FileSize();
  // Three entries take 36 index bytes, so the file needs at least 52; the first test keeps the
  // unsigned subtraction from wrapping.
  if (fileSize < kPackHeaderSize || indexBytes > fileSize - kPackHeaderSize) return false;
  const auto n = static_cast<int32_t>(indexBytes);
  uint8_t* records = index_.Resize(n);
  if (records == nullptr || file_.Read(records, n) != n) return false;
  for (uint32_t i = 0; i < entryCount_; ++i) {
    const uint8_t* record = records + static_cast<size_t>(i) * kPackIndexEntrySize;
    const PackIndexEntry entry = LoadPackIndexEntry(record);
    if (entry.length >= kPackMaxEntryLength) return false;
    // The map points into index_, so that buffer must stay in place while the map is in use.
    byKey_[entry.key] = record;
  }
  return true;
}

void PackFile::Close() {
  byKey_.clear();
  // The codec is given back with the type it was created for, so this comes before codecType_ is
  // zeroed.
  g_ReleaseCodec(&codec_, codecType_);
  file_.Close();
  index_.Release();
  entryCount_ = 0;
  codecType_ = 0;
  magic_[0] = '\0';
}

int PackFile::Find(const char* name, uint32_t* offset, uint32_t* length) const {
  if (entryCount_ == 0) return 0;
  PackIndexEntry entry;
  if (!FindKey(PackEntryKey(name), &entry)) return 0;
  *offset = entry.offset;
  *length = entry.length;
  return 1;
}

bool PackFile::FindKey(uint32_t key, PackIndexEntry* entry) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return false;
  *entry = LoadPackIndexEntry(found->second);
  return true;
}

int PackFile::Decode(CodecBuffers& record) {
  if (codec_ == nullptr) return 0;
  return codec_->Decode(record);
}

PackIndexEntry PackFile::IndexEntryAt(uint32_t i) const {
  return LoadPackIndexEntry(index_.Data() + static_cast<size_t>(i) * kPackIndexEntrySize);
}
