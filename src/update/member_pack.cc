#include "update/member_pack.h"

#include "base/disk_file.h"
#include "pack/block_batch_writer.h"
#include "pack/pack_entry_key.h"

bool MemberPack::Open(const std::string& path) {
  return pack_.Open(path.c_str()) != 0 && decoder_.Init();
}

bool MemberPack::Find(const std::string& name, PackIndexEntry* entry) {
  // An empty name, or an empty entry, was never found.
  return !name.empty() && pack_.FindKey(PackKeyOfName(name.c_str()), entry) && entry->length > 0 &&
         decoder_.ReadTable(pack_, *entry);
}

bool MemberPack::Decode(const PackIndexEntry& entry, const PackEntryDecoder::Sink& sink) {
  return decoder_.Decode(pack_, entry, sink);
}

bool MemberPack::Extract(const PackIndexEntry& entry, const std::string& path) {
  DiskFile file;
  BlockBatchWriter writer;
  if (!file.Create(path.c_str()) || !writer.Begin(file)) return false;
  // Blocks are decoded straight into the writer's buffer, which writes a few of them at a time.
  const bool decoded = decoder_.DecodeInto(
      pack_, entry, [&writer] { return writer.NextBuffer(); },
      [&writer](const uint8_t*, uint32_t length) { writer.Submit(static_cast<int32_t>(length)); });
  return writer.Finish() && decoded;
}
