// Pack reading speed. Extraction: SaveToDisk of every entry of a pack made from the benchmark
// corpus (one entry per corpus file), beside the same codec's bare decoding of the very blocks
// that pack stores, in one run; the ratio of the two is the figure of merit. Lookup: Find over a
// pack of 100,000 entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/data_file.h"
#include "base/disk_file.h"
#include "base/file_source.h"
#include "base/little_endian.h"
#include "base/paths.h"
#include "codec/codec_factory.h"
#include "corpus.h"
#include "pack/pack_file.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"

namespace {

// A folder of the process's own under /tmp, holding the packs and the extracted file; removed at
// exit.
class BenchFolder {
 public:
  static const std::string& Path() {
    static BenchFolder folder;
    return folder.path_;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  BenchFolder() {
    char pattern[] = "/tmp/mendwell-pack-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
    ChangeRootPath(path_.c_str());
    ChangeWorkFolder("");
  }
  std::string path_;
};

// Extraction writes each entry into a file of its own, and the files go between rounds, outside the
// timing. Replacing a file that was written a moment ago would make ext4 wait until that file's
// data is on the disk (a file truncated to nothing is flushed when closed, and the next
// truncation waits for that flush), which measures the disk, not the extraction; a real update
// writes each member once.
std::string OutputName(const char* stem, size_t entry) {
  return std::string(stem) + std::to_string(entry) + ".bin";
}

void RemoveOutputs(benchmark::State& state, const char* stem, size_t count) {
  state.PauseTiming();
  for (size_t entry = 0; entry < count; ++entry) {
    std::error_code ignored;
    std::filesystem::remove(BenchFolder::Path() + "/" + OutputName(stem, entry), ignored);
  }
  state.ResumeTiming();
}

std::string CorpusEntryName(size_t file) { return "corpus\\" + std::to_string(file) + ".bin"; }

// One pack per codec made from the corpus, with its entry names and its stored blocks in memory.
struct CorpusPack {
  std::string name;
  std::vector<std::string> entries;
  uint64_t plainBytes = 0;
  struct Block {
    std::vector<uint8_t> stored;  // empty for a raw block
    const uint8_t* plain;
    uint32_t plainSize;
    size_t entry;
  };
  std::vector<Block> blocks;

  static const CorpusPack* Get(CodecType codec) {
    static std::map<CodecType, std::unique_ptr<CorpusPack>> packs;
    auto& pack = packs[codec];
    if (!pack) pack = Make(codec);
    return pack.get();
  }

 private:
  static std::unique_ptr<CorpusPack> Make(CodecType codec) {
    const Corpus& corpus = Corpus::Get();
    if (!corpus.ok()) return nullptr;
    auto pack = std::make_unique<CorpusPack>();
    pack->name = "corpus_" + std::to_string(codec) + ".dat";
    BenchFolder::Path();
    PackWriter writer(codec);
    // Consecutive blocks of one corpus file form one entry.
    std::string entry;
    const uint8_t* previousEnd = nullptr;
    auto flush = [&]() {
      if (entry.empty()) return;
      pack->entries.push_back(CorpusEntryName(pack->entries.size()));
      pack->plainBytes += entry.size();
      writer.AddBytes(pack->entries.back(), std::move(entry));
      entry.clear();
    };
    for (const CorpusBlock& block : corpus.blocks()) {
      if (block.data != previousEnd) flush();
      entry.append(reinterpret_cast<const char*>(block.data), block.size);
      previousEnd = block.data + block.size;
    }
    flush();
    std::string error;
    if (!writer.Write(pack->name.c_str(), &error)) {
      std::fprintf(stderr, "pack_bench: %s\n", error.c_str());
      return nullptr;
    }
    pack->CollectBlocks(corpus);
    return pack;
  }

  // Reads back the stored blocks of every entry, so that bare decoding works on the same bytes.
  void CollectBlocks(const Corpus& corpus) {
    PackFile file;
    if (!file.Open(name.c_str())) std::abort();
    size_t corpusBlock = 0;
    for (size_t entryNumber = 0; entryNumber < entries.size(); ++entryNumber) {
      const std::string& entryName = entries[entryNumber];
      PackIndexEntry index;
      if (!file.FindKey(PackKeyForName(entryName.c_str()), &index)) std::abort();
      const uint32_t offset = index.offset;
      const uint32_t length = index.length;
      const uint32_t count = PackBlockCount(length);
      std::vector<uint8_t> table(2 * count);
      file.Seek(static_cast<int32_t>(offset), 0);
      file.Read(table.data(), static_cast<int32_t>(table.size()));
      for (uint32_t i = 0; i < count; ++i, ++corpusBlock) {
        const uint16_t value = LoadLE16(table.data() + 2 * i);
        const CorpusBlock& plain = corpus.blocks()[corpusBlock];
        Block block{{}, plain.data, plain.size, entryNumber};
        if (value != 0) {
          block.stored.resize(value);
          file.Read(block.stored.data(), value);
        } else {
          file.Seek(static_cast<int32_t>(kPackBlockSize), 1);
        }
        blocks.push_back(std::move(block));
      }
    }
  }
};

void BM_ExtractEveryEntry(benchmark::State& state, CodecType codec) {
  const CorpusPack* pack = CorpusPack::Get(codec);
  if (pack == nullptr) {
    state.SkipWithError("no corpus: run bench/make_corpus.sh");
    return;
  }
  SelectFileSource(kPackOnly);
  PackList list;
  if (!list.OpenPack(pack->name.c_str(), 0)) std::abort();
  DataFile file;
  for (auto _ : state) {
    for (size_t entry = 0; entry < pack->entries.size(); ++entry) {
      if (!file.Open(pack->entries[entry].c_str()) ||
          !file.SaveToDisk(OutputName("extracted", entry).c_str())) {
        state.SkipWithError("extraction failed");
        return;
      }
    }
    RemoveOutputs(state, "extracted", pack->entries.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack->plainBytes));
}

void BM_BareDecodeSameBlocks(benchmark::State& state, CodecType codec) {
  const CorpusPack* pack = CorpusPack::Get(codec);
  if (pack == nullptr) {
    state.SkipWithError("no corpus: run bench/make_corpus.sh");
    return;
  }
  CodecHandle handle(codec);
  std::vector<uint8_t> out(kPackBlockSize);
  for (auto _ : state) {
    for (const CorpusPack::Block& block : pack->blocks) {
      if (block.stored.empty()) {
        std::memcpy(out.data(), block.plain, block.plainSize);
        continue;
      }
      CodecBuffers record{out.data(), block.plainSize, const_cast<uint8_t*>(block.stored.data()),
                          static_cast<uint32_t>(block.stored.size())};
      if (!handle->Decode(record)) std::abort();
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack->plainBytes));
}

// The disk side of an extraction alone: the same plain bytes written block by block, one Create per
// entry, into new files (as extraction is measured) or each over the file just written (the
// disk's pace, see OutputName).
void BM_WriteSameBytesOnly(benchmark::State& state, bool replaceJustWritten) {
  const CorpusPack* pack = CorpusPack::Get(kCodecStore);
  if (pack == nullptr) {
    state.SkipWithError("no corpus: run bench/make_corpus.sh");
    return;
  }
  DiskFile out;
  for (auto _ : state) {
    size_t block = 0;
    for (size_t entry = 0; entry < pack->entries.size(); ++entry) {
      const std::string name = replaceJustWritten ? "written.bin" : OutputName("written", entry);
      if (!out.Create(name.c_str())) std::abort();
      do {
        const CorpusPack::Block& b = pack->blocks[block++];
        out.Write(b.plain, static_cast<int32_t>(b.plainSize));
      } while (block < pack->blocks.size() && pack->blocks[block].entry == entry);
      out.Close();
    }
    if (!replaceJustWritten) RemoveOutputs(state, "written", pack->entries.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack->plainBytes));
}
BENCHMARK_CAPTURE(BM_WriteSameBytesOnly, new_file, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteSameBytesOnly, replace_just_written, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

BENCHMARK_CAPTURE(BM_BareDecodeSameBlocks, zlib, kCodecZlib)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExtractEveryEntry, zlib, kCodecZlib)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BareDecodeSameBlocks, lzo, kCodecLzo)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExtractEveryEntry, lzo, kCodecLzo)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BareDecodeSameBlocks, lha, kCodecLha)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExtractEveryEntry, lha, kCodecLha)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

constexpr int kLookupEntries = 100000;

std::string LookupName(int i) {
  return "data\\folder" + std::to_string(i % 97) + "\\file" + std::to_string(i) + ".txt";
}

// The pack of 100,000 one-byte entries, and names of a spread of them in the form DataFile hands
// the lookup ('/'-separated).
const char* LookupPack() {
  static const bool written = [] {
    BenchFolder::Path();
    PackWriter writer(kCodecStore);
    for (int i = 0; i < kLookupEntries; ++i) writer.AddBytes(LookupName(i), "x");
    std::string error;
    return writer.Write("lookup.dat", &error) == 1;
  }();
  if (!written) std::abort();
  return "lookup.dat";
}

std::vector<std::string> LookupNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kLookupEntries; i += 7) {
    std::string name = LookupName((i * 7919) % kLookupEntries);
    for (size_t k = 1; k < name.size(); ++k) {
      if (name[k] == '\\') name[k] = '/';
    }
    names.push_back(name);
  }
  return names;
}

void BM_FindAmong100000Entries(benchmark::State& state) {
  PackFile pack;
  if (!pack.Open(LookupPack())) std::abort();
  const std::vector<std::string> names = LookupNames();
  size_t next = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  for (auto _ : state) {
    if (!pack.Find(names[next].c_str(), &offset, &length)) std::abort();
    benchmark::DoNotOptimize(offset);
    if (++next == names.size()) next = 0;
  }
}
BENCHMARK(BM_FindAmong100000Entries);

// The map search alone, with the keys computed beforehand.
void BM_FindKeyAmong100000Entries(benchmark::State& state) {
  PackFile pack;
  if (!pack.Open(LookupPack())) std::abort();
  std::vector<uint32_t> keys;
  for (const std::string& name : LookupNames()) keys.push_back(PackKeyForName(name.c_str()));
  size_t next = 0;
  PackIndexEntry entry;
  for (auto _ : state) {
    if (!pack.FindKey(keys[next], &entry)) std::abort();
    benchmark::DoNotOptimize(entry);
    if (++next == keys.size()) next = 0;
  }
}
BENCHMARK(BM_FindKeyAmong100000Entries);

}  // namespace

BENCHMARK_MAIN();
