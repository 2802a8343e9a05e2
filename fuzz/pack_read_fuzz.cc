// Fuzzes the pack reader and entry reading: the input is written as a pack file, the keys of its
// first index entries are set to those of the names "e0", "e1", ... so that DataFile finds them,
// and every entry is read in varying sizes, sought in and extracted. Files live in memory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/little_endian.h"
#include "base/paths.h"
#include "fuzz_folder.h"
#include "pack/pack_file.h"
#include "pack/pack_format.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"

namespace {

// The time goes into decoding blocks, and more of them repeat what the first ones show: four
// entries are read, reads stop after one round of the chunk sizes (about four blocks), and
// entries longer than four blocks are not extracted.
constexpr uint32_t kMaxEntriesRead = 4;
constexpr int kReadsPerEntry = 6;
constexpr int32_t kMaxExtractedLength = 4 * 65536;

std::string EntryName(uint32_t i) { return "e" + std::to_string(i); }

void WritePack(FuzzFolder& folder, std::string bytes) {
  if (bytes.size() >= kPackHeaderSize) {
    const uint32_t count = LoadLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 8);
    for (uint32_t i = 0; i < count && i < kMaxEntriesRead; ++i) {
      const size_t at = kPackHeaderSize + static_cast<size_t>(i) * kPackIndexEntrySize;
      if (at + 4 > bytes.size()) break;
      StoreLE32(reinterpret_cast<uint8_t*>(bytes.data()) + at,
                PackKeyForName(EntryName(i).c_str()));
    }
  }
  if (!folder.Write("fuzz.pack", bytes)) std::abort();
}

void ReadEntry(const std::string& name, std::vector<uint8_t>& buffer) {
  DataFile file;
  if (!file.Open(name.c_str())) return;
  const int32_t size = file.Size();
  static constexpr int32_t kChunks[] = {1, 100, 65536, 70000, 7, 131072};
  for (int i = 0; i < kReadsPerEntry && file.Read(buffer.data(), kChunks[i % 6]) > 0; ++i) {
  }
  file.Seek(0, 2);
  file.Seek(-5, 1);
  file.Read(buffer.data(), 10);
  file.Seek(65500, 0);
  file.Read(buffer.data(), 100);
  file.Seek(size / 2, 0);
  if (size <= kMaxExtractedLength) file.SaveToDisk("out.bin");
  file.Read(buffer.data(), 70000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder folder;
  SelectFileSource(kPackOnly);
  WritePack(folder, std::string(reinterpret_cast<const char*>(data), size));
  {
    PackFile pack;
    if (pack.Open("fuzz.pack")) {
      uint32_t offset = 0;
      uint32_t length = 0;
      pack.Find("e0", &offset, &length);
    }
  }
  {
    PackList list;
    if (list.OpenPack("fuzz.pack", 0)) {
      // One buffer for the whole run: a fresh one per input costs more than the rest of the input.
      static std::vector<uint8_t> buffer(131072);
      const uint32_t count = list.Slot(0).EntryCount();
      for (uint32_t i = 0; i < count && i < kMaxEntriesRead; ++i) ReadEntry(EntryName(i), buffer);
    }
  }
  return 0;
}
