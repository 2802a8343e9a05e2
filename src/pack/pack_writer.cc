#include "pack/pack_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/disk_file.h"
#include "base/paths.h"
#include "base/text_utils.h"
#include "platform/env.h"

namespace {

// Stored forms are reached through a signed 32-bit seek.
constexpr uint64_t kMaxPackBytes = 0x7FFFFFFF;

std::string EntryError(const std::string& label, const std::string& cause) {
  return "entry '" + label + "': " + cause;
}

// Reads a file, but no further than one byte past the longest entry a pack can hold.
bool ReadEntryFile(const std::string& name, std::string* bytes) {
  DiskFile file;
  if (!file.OpenRead(name.c_str())) return false;
  constexpr int32_t kChunk = 1 << 20;
  for (;;) {
    const size_t had = bytes->size();
    bytes->resize(had + kChunk);
    const int32_t got = file.Read(bytes->data() + had, kChunk);
    bytes->resize(had + static_cast<size_t>(std::max(got, 0)));
    // Reaching the limit is no error here: the size check in StoredForm turns such a file down.
    if (got <= 0 || bytes->size() >= kPackMaxEntryLength) return true;
  }
}

}  // namespace

PackWriter::PackWriter(CodecType codecType, const char* magic) : codecType_(codecType) {
  // Copies eight bytes with no regard to a terminator, so `magic` must have that many readable.
  std::memcpy(magic_, magic, sizeof magic_);
}

void PackWriter::AddBytes(const std::string& name, std::string plain) {
  entries_.push_back({PackKeyForName(name.c_str()), name, Source::kBytes, std::move(plain), 0});
}

void PackWriter::AddDiskFile(const std::string& name, const std::string& sourceName) {
  entries_.push_back({PackKeyForName(name.c_str()), name, Source::kDiskFile, sourceName, 0});
}

void PackWriter::AddKeyed(uint32_t key, std::string plain, const std::string& label) {
  entries_.push_back({key, label, Source::kBytes, std::move(plain), 0});
}

void PackWriter::AddStored(uint32_t key, uint32_t length, std::string storedForm) {
  // Eight hex digits and the terminator fit: key 0x1A2B gives "00001A2B".
  char label[16];
  std::snprintf(label, sizeof label, "%08X", key);
  entries_.push_back({key, label, Source::kStored, std::move(storedForm), length});
}

bool PackWriter::StoredForm(const Entry& entry, PackEntryEncoder& encoder, std::string* stored,
                            uint32_t* length, std::string* error) const {
  stored->clear();
  // Already encoded, so neither the encoder nor the length limit below applies.
  if (entry.source == Source::kStored) {
    *stored = entry.data;
    *length = entry.storedLength;
    return true;
  }
  // Declared out here because `plain` may point to it until the encoding is done.
  std::string fileBytes;
  const std::string* plain = &entry.data;
  if (entry.source == Source::kDiskFile) {
    if (!ReadEntryFile(entry.data, &fileBytes)) {
      *error = EntryError(entry.label, "cannot read '" + entry.data + "'");
      return false;
    }
    plain = &fileBytes;
  }
  if (plain->size() >= kPackMaxEntryLength) {
    *error = EntryError(entry.label, "entry is 64 MiB or longer");
    return false;
  }
  std::string reason;
  *length = static_cast<uint32_t>(plain->size());
  if (!encoder.Encode(reinterpret_cast<const uint8_t*>(plain->data()), *length, stored, &reason)) {
    *error = EntryError(entry.label, reason);
    return false;
  }
  return true;
}

int PackWriter::Emit(const std::function<bool(const std::string&)>& append, std::string* head,
                     std::string* error) {
  // Equal keys keep the order they were added in, so the message below blames the later entry and
  // names the earlier one.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i].key == entries_[i - 1].key) {
      *error = EntryError(entries_[i].label,
                          "has the same key as entry '" + entries_[i - 1].label + "'");
      return 0;
    }
  }
  const auto count = static_cast<uint32_t>(entries_.size());
  head->assign(kPackHeaderSize + kPackIndexEntrySize * static_cast<size_t>(count), '\0');
  // Stays valid through the loop only because *head is not resized after this.
  auto* headBytes = reinterpret_cast<uint8_t*>(head->data());
  StorePackHeader(headBytes, magic_, count, codecType_);
  if (!append(*head)) {
    *error = "cannot write the file";
    return 0;
  }
  PackEntryEncoder encoder(codecType_);
  // 64 bits wide, so the sum can pass the limit without wrapping. With a head of 100 bytes and
  // stored forms of 40 and 25, the entries start at 100 and 140.
  uint64_t offset = head->size();
  std::string stored;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!StoredForm(entries_[i], encoder, &stored, &length, error)) return 0;
    // Checked before the cast to 32 bits below. Only the start is limited; the last stored form
    // may run past the mark.
    if (offset > kMaxPackBytes) {
      *error = EntryError(entries_[i].label, "would start beyond 2 GiB");
      return 0;
    }
    StorePackIndexEntry(headBytes + kPackHeaderSize + kPackIndexEntrySize * i,
                        {entries_[i].key, static_cast<uint32_t>(offset), length});
    if (!append(stored)) {
      *error = "cannot write the file";
      return 0;
    }
    offset += stored.size();
  }
  return 1;
}

std::string PackWriter::Build(std::string* error) {
  std::string image;
  std::string head;
  auto append = [&image](const std::string& bytes) {
    image += bytes;
    return true;
  };
  if (!Emit(append, &head, error)) return {};
  // Has the same length as the blank head it replaces, so no stored form moves.
  image.replace(0, head.size(), head);
  return image;
}

int PackWriter::Write(const char* path, std::string* error) {
  DiskFile file;
  if (!file.Create(path)) {
    *error = "cannot create the file";
    return 0;
  }
  std::string head;
  auto append = [&file](const std::string& bytes) {
    const auto n = static_cast<int32_t>(bytes.size());
    return file.Write(bytes.data(), n) == n;
  };
  bool written = Emit(append, &head, error) != 0;
  if (written) {
    const auto n = static_cast<int32_t>(head.size());
    written = file.Seek(0, 0) == 0 && file.Write(head.data(), n) == n && file.Flush();
    if (!written) *error = "cannot write the file";
  }
  file.Close();
  if (!written) {
    CurrentEnv()->RemoveFile(ResolvePath(path).c_str());
  }
  return written ? 1 : 0;
}

std::string PackWriter::RawImage(const char* magic, uint32_t entryCount, int32_t codecType,
                                 const std::vector<PackIndexEntry>& index,
                                 const std::string& body) {
  // Sized by the index given, not by entryCount, so the header can claim more or fewer entries
  // than follow.
  std::string image(kPackHeaderSize + kPackIndexEntrySize * index.size(), '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(image.data());
  StorePackHeader(bytes, magic, entryCount, codecType);
  for (size_t i = 0; i < index.size(); ++i) {
    StorePackIndexEntry(bytes + kPackHeaderSize + kPackIndexEntrySize * i, index[i]);
  }
  return image + body;
}
