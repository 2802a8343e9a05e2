#include "update/member_pack.h"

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
