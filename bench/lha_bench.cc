// The LHA codec over the benchmark corpus, cut into pack blocks of 65,536 bytes: decoder and
// encoder speed in plain bytes per second, and the compression ratio beside zlib's compress at
// its default level on the same blocks. Build with -DCMAKE_BUILD_TYPE=Release and run
// bench/make_corpus.sh first.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/codec_factory.h"
#include "corpus.h"

namespace {

// Times the LHA codec in both directions and sets its compression ratio beside zlib's. Decode
// benchmarks are registered during static initialization, one for the whole corpus and one for
// each kind found in it, and all read the same streams, encoded once on first use. The two
// compression benchmarks make a single pass and add up plain and packed sizes as they go.
struct EncodedBlock {
  // Points into the corpus's block list, which lives until the process ends and does not change
  // after it is built.
  const CorpusBlock* block;
  std::vector<uint8_t> stream;
};

// Every corpus block encoded once by the LHA encoder.
const std::vector<EncodedBlock>& EncodedCorpus() {
  // Runs on the first call only, which DecodeLha makes before its timed loop.
  static const std::vector<EncodedBlock> encoded = [] {
    std::vector<EncodedBlock> all;
    CodecHandle codec(kCodecLha);
    std::vector<uint8_t> plain(Corpus::kBlockSize);
    std::vector<uint8_t> packed(codec->GetMaxPackedSize(Corpus::kBlockSize));
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      plain.assign(block.data, block.data + block.size);
      CodecBuffers buffers{plain.data(), block.size, packed.data(), 0};
      codec->Encode(buffers);
      // Copies just the bytes the encoder produced, since the packed buffer is reused for the next
      // block.
      all.push_back(
          {&block, std::vector<uint8_t>(packed.begin(), packed.begin() + buffers.packedLength)});
    }
    return all;
  }();
  return encoded;
}

bool CheckCorpus(benchmark::State& state) {
  if (Corpus::Get().ok()) return true;
  state.SkipWithError("no corpus: run bench/make_corpus.sh");
  return false;
}

// An empty kind matches every block.
bool InKind(const CorpusBlock& block, const std::string& kind) {
  return kind.empty() || block.kind == kind;
}

void DecodeLha(benchmark::State& state, const std::string& kind) {
  if (!CheckCorpus(state)) return;
  const auto& encoded = EncodedCorpus();
  CodecHandle codec(kCodecLha);
  std::vector<uint8_t> plain(Corpus::kBlockSize);
  // Summed in the loop because the kind filter decides which blocks count.
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (const EncodedBlock& item : encoded) {
      if (!InKind(*item.block, kind)) continue;
      CodecBuffers buffers{plain.data(), item.block->size, const_cast<uint8_t*>(item.stream.data()),
                           static_cast<uint32_t>(item.stream.size())};
      codec->Decode(buffers);
      benchmark::DoNotOptimize(plain.data());
      bytes += buffers.plainLength;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void EncodeLha(benchmark::State& state) {
  if (!CheckCorpus(state)) return;
  CodecHandle codec(kCodecLha);
  std::vector<uint8_t> plain(Corpus::kBlockSize);
  std::vector<uint8_t> packed(codec->GetMaxPackedSize(Corpus::kBlockSize));
  uint64_t plainBytes = 0;
  uint64_t packedBytes = 0;
  for (auto _ : state) {
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      // The encoder works on a copy, so the shared corpus stays untouched. The vector already has
      // room for a full block, so this never reallocates, but the copying is part of the measured
      // time.
      plain.assign(block.data, block.data + block.size);
      CodecBuffers buffers{plain.data(), block.size, packed.data(), 0};
      codec->Encode(buffers);
      plainBytes += block.size;
      packedBytes += buffers.packedLength;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(plainBytes));
  // Packed size over plain size, so smaller is better: 65,536 bytes packed into 16,384 give 0.25.
  // Dividing the totals weighs each block by its size, and a corpus that passed the check has at
  // least one non-empty block, so the divisor is not zero.
  state.counters["ratio"] = static_cast<double>(packedBytes) / static_cast<double>(plainBytes);
}

void CompressZlib(benchmark::State& state) {
  if (!CheckCorpus(state)) return;
  // Room for zlib's worst case, so blocks that do not compress also enter the ratio.
  std::vector<uint8_t> packed(compressBound(Corpus::kBlockSize));
  uint64_t plainBytes = 0;
  uint64_t packedBytes = 0;
  for (auto _ : state) {
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      // Holds the available room on entry and the stream's size on return, hence the reset for
      // each block.
      uLongf packedLength = packed.size();
      compress(packed.data(), &packedLength, block.data, block.size);
      plainBytes += block.size;
      packedBytes += packedLength;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(plainBytes));
  state.counters["ratio"] = static_cast<double>(packedBytes) / static_cast<double>(plainBytes);
}

// Decoding per corpus kind, after the whole corpus.
int RegisterDecodeBenchmarks() {
  // The empty kind comes first and becomes "LhaDecode/all". Without a corpus it is the only one
  // registered, and running it reports the missing corpus.
  std::vector<std::string> kinds = {""};
  for (const CorpusBlock& block : Corpus::Get().blocks()) {
    std::string kind(block.kind);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  for (const std::string& kind : kinds) {
    std::string name = "LhaDecode/" + (kind.empty() ? std::string("all") : kind);
    // The registered benchmark keeps its own copy of the kind, so it outlives this local list.
    benchmark::RegisterBenchmark(name.c_str(), DecodeLha, kind)->Unit(benchmark::kMillisecond);
  }
  return 0;
}
// The initializer exists for its side effect: registration has to happen before main looks for
// benchmarks to run.
const int kRegistered = RegisterDecodeBenchmarks();

// One pass is enough for the ratio, which further passes over the same blocks would not change.
BENCHMARK(EncodeLha)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CompressZlib)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
