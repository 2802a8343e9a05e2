#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "pack/pack_entry_encoder.h"
#include "pack/pack_entry_key.h"
#include "pack/pack_format.h"

// Builds a pack file. Entries are encoded with the pack's codec when the pack is written; the
// index is sorted by key and the stored forms follow it back to back in key order.
class PackWriter {
 public:
  explicit PackWriter(CodecType codecType, const char* magic = kPackMagicData);
  PackWriter(const PackWriter&) = delete;
  PackWriter& operator=(const PackWriter&) = delete;

  // An entry keyed by PackKeyForName(name), with its plain bytes.
  void AddBytes(const std::string& name, std::string plain);
  // An entry keyed by PackKeyForName(name) whose plain bytes are read from a disk file (a base
  // library name) when the pack is written.
  void AddDiskFile(const std::string& name, const std::string& sourceName);
  // An entry with a given key; `label` names it in errors.
  void AddKeyed(uint32_t key, std::string plain, const std::string& label);
  // An entry given already in stored form (block table and blocks) with its plain length.
  void AddStored(uint32_t key, uint32_t length, std::string storedForm);

  // Writes the pack to a base library name: 1 when written. 0 with the cause in *error (naming
  // the entry when one is at fault); a partly written file is deleted.
  int Write(const char* path, std::string* error);
  // The whole pack as bytes, built in memory: empty with *error on failure.
  std::string Build(std::string* error);

  // A pack image from hand-made parts: header, the index entries as given, then `body`. For
  // packs that break the format on purpose; offsets are the caller's business.
  static std::string RawImage(const char* magic, uint32_t entryCount, int32_t codecType,
                              const std::vector<PackIndexEntry>& index, const std::string& body);

 private:
  enum class Source { kBytes, kDiskFile, kStored };
  struct Entry {
    uint32_t key;
    std::string label;
    Source source;
    std::string data;  // plain bytes, the disk file's name, or the stored form
    uint32_t storedLength;
  };

  // Emits the header with a zeroed index, then every stored form in key order, through
  // `append`; *head receives the real header and index, which belong at offset 0.
  int Emit(const std::function<bool(const std::string&)>& append, std::string* head,
           std::string* error);
  bool StoredForm(const Entry& entry, PackEntryEncoder& encoder, std::string* stored,
                  uint32_t* length, std::string* error) const;

  CodecType codecType_;
  char magic_[8];
  std::vector<Entry> entries_;
};
