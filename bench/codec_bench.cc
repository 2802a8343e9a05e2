// Codec throughput over the corpus blocks, in plain bytes per second, each codec path beside the
// bare library call it wraps. Every iteration runs over all blocks of the corpus (for zlib
// decoding: all blocks whose zlib stream fits in one block).
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <lzo/lzo1x.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "codec/codec_factory.h"
#include "codec/zlib_strict_scan.h"
#include "corpus.h"

namespace {

// Measures each codec path and the bare library call beside it on the same input. The first
// benchmark that asks for the packed corpus packs each block once with plain zlib and LZO, and the
// decode benchmarks then share those streams read-only. The encode benchmarks read the corpus
// blocks directly. Each benchmark first checks that the corpus is there, then sets up codecs and
// buffers outside the timed loop, and reports plain bytes, whichever direction it measures.
struct PackedBlock {
  std::vector<uint8_t> bytes;
  uint32_t plainSize;
};

// The corpus blocks packed once by the bare libraries.
struct PackedCorpus {
  std::vector<PackedBlock> zlib;  // only the streams that fit in one block
  std::vector<PackedBlock> lzo;
  // Counts only the blocks kept in the zlib list, so it can be smaller than the LZO total; each
  // decode rate must use the total of its own list.
  uint64_t zlibPlainBytes = 0;
  uint64_t lzoPlainBytes = 0;

  static const PackedCorpus& Get() {
    // Built on the first call, so callers fetch it before their timed loop to keep the packing out
    // of the measurement.
    static const PackedCorpus packed;
    return packed;
  }

 private:
  PackedCorpus() {
    // LZO can make incompressible data larger than its input, so the shared output buffer is
    // bigger than one block.
    std::vector<uint8_t> buffer(LZO1X_1_MEM_COMPRESS + kCodecBlockSize * 2);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    // LZO has to be initialized before its compressor is called.
    lzo_init();
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      // The limit is one block, not the whole buffer: compress then fails with Z_BUF_ERROR for a
      // stream that would be longer, and the block is left out of both the list and the byte
      // count.
      uLongf zlibLength = kCodecBlockSize;
      if (compress(buffer.data(), &zlibLength, block.data, block.size) == Z_OK) {
        zlib.push_back({{buffer.begin(), buffer.begin() + zlibLength}, block.size});
        zlibPlainBytes += block.size;
      }
      lzo_uint lzoLength = 0;
      // LZO gets no limit, so every corpus block lands in this list, even one that grew.
      lzo1x_1_compress(block.data, block.size, buffer.data(), &lzoLength, work.data());
      lzo.push_back({{buffer.begin(), buffer.begin() + lzoLength}, block.size});
      lzoPlainBytes += block.size;
    }
  }
};

// On false the benchmark is already marked as skipped, and the caller must return before it enters
// its timed loop.
bool CorpusReady(benchmark::State& state) {
  if (Corpus::Get().ok()) return true;
  state.SkipWithError("no corpus: run bench/make_corpus.sh");
  return false;
}

void BM_ZlibDecodeCodec(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const PackedCorpus& packed = PackedCorpus::Get();
  CodecHandle codec(kCodecZlib);
  std::vector<uint8_t> plain(kCodecBlockSize);
  for (auto _ : state) {
    for (const PackedBlock& block : packed.zlib) {
      // The record holds the plain side first, then the packed side. It is rebuilt for each block
      // because plainLength goes in as the expected size and is compared again after decoding.
      CodecBuffers buffers{plain.data(), block.plainSize, const_cast<uint8_t*>(block.bytes.data()),
                           static_cast<uint32_t>(block.bytes.size())};
      if (codec->Decode(buffers) != 1 || buffers.plainLength != block.plainSize) {
        state.SkipWithError("decode failed");
        return;
      }
    }
    // Makes the compiler treat the decoded bytes as used, so the writes into the buffer cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.zlibPlainBytes));
}

void BM_ZlibDecodeBareUncompress(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const PackedCorpus& packed = PackedCorpus::Get();
  std::vector<uint8_t> plain(kCodecBlockSize);
  for (auto _ : state) {
    for (const PackedBlock& block : packed.zlib) {
      // uncompress reads this as the room available and overwrites it with the size produced.
      // Without the reset, a short block would leave too little room for a full one after it.
      uLongf length = kCodecBlockSize;
      if (uncompress(plain.data(), &length, block.bytes.data(), block.bytes.size()) != Z_OK) {
        state.SkipWithError("decode failed");
        return;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.zlibPlainBytes));
}

// The ceiling of the codec's decode: libdeflate by itself, without the strict scan.
void BM_ZlibDecodeBareLibdeflate(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const PackedCorpus& packed = PackedCorpus::Get();
  // One decompressor serves all iterations, so its allocation is not timed; the function pointer
  // in the type frees it on every return path.
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::vector<uint8_t> plain(kCodecBlockSize);
  for (auto _ : state) {
    for (const PackedBlock& block : packed.zlib) {
      size_t consumed = 0;
      size_t produced = 0;
      // Passing a place for the produced size lets a block shorter than the buffer succeed; with
      // null there, libdeflate demands that the output be filled exactly.
      if (libdeflate_zlib_decompress_ex(decompressor.get(), block.bytes.data(), block.bytes.size(),
                                        plain.data(), plain.size(), &consumed,
                                        &produced) != LIBDEFLATE_SUCCESS) {
        state.SkipWithError("decode failed");
        return;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.zlibPlainBytes));
}

// The part of the codec's decode that libdeflate does not do: the strict scan of each stream.
void BM_ZlibStrictScanAlone(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const PackedCorpus& packed = PackedCorpus::Get();
  auto scan = std::make_unique<ZlibStrictScan>();
  for (auto _ : state) {
    for (const PackedBlock& block : packed.zlib) {
      if (!scan->Passes(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()))) {
        state.SkipWithError("scan refused a stream of zlib's compress");
        return;
      }
    }
    benchmark::ClobberMemory();
  }
  // The scan writes no plain bytes; the rate counts those its streams decode to, so it can be set
  // beside the decoders. If libdeflate ran at 1,000 MB/s and the scan at 4,000 MB/s, both in
  // sequence would give 1 / (1/1000 + 1/4000) = 800 MB/s.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.zlibPlainBytes));
}

void BM_LzoDecodeCodec(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const PackedCorpus& packed = PackedCorpus::Get();
  CodecHandle codec(kCodecLzo);
  std::vector<uint8_t> plain(kCodecBlockSize);
  for (auto _ : state) {
    for (const PackedBlock& block : packed.lzo) {
      CodecBuffers buffers{plain.data(), block.plainSize, const_cast<uint8_t*>(block.bytes.data()),
                           static_cast<uint32_t>(block.bytes.size())};
      if (codec->Decode(buffers) != 1) {
        state.SkipWithError("decode failed");
        return;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.lzoPlainBytes));
}

void BM_LzoDecodeBare(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const PackedCorpus& packed = PackedCorpus::Get();
  std::vector<uint8_t> plain(kCodecBlockSize);
  for (auto _ : state) {
    for (const PackedBlock& block : packed.lzo) {
      // Room on entry and produced size on return, so it is set anew for each block.
      lzo_uint length = kCodecBlockSize;
      if (lzo1x_decompress_safe(block.bytes.data(), block.bytes.size(), plain.data(), &length,
                                nullptr) != LZO_E_OK) {
        state.SkipWithError("decode failed");
        return;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.lzoPlainBytes));
}

// Shared body of both codec encode benchmarks; only the codec type differs.
void EncodeThroughCodec(benchmark::State& state, CodecType type) {
  if (!CorpusReady(state)) return;
  CodecHandle codec(type);
  // Sized once by the codec's own bound for a full block, which also covers the shorter last
  // blocks of files.
  std::vector<uint8_t> packed(codec->GetMaxPackedSize(kCodecBlockSize));
  for (auto _ : state) {
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      CodecBuffers buffers{const_cast<uint8_t*>(block.data), block.size, packed.data(), 0};
      codec->Encode(buffers);
      benchmark::DoNotOptimize(buffers.packedLength);
    }
    benchmark::ClobberMemory();
  }
  // All corpus blocks count here, including those the zlib decode list leaves out, so encode and
  // decode rates may cover different data.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus::Get().totalBytes()));
}

void BM_ZlibEncodeCodec(benchmark::State& state) { EncodeThroughCodec(state, kCodecZlib); }
void BM_LzoEncodeCodec(benchmark::State& state) { EncodeThroughCodec(state, kCodecLzo); }

void BM_ZlibEncodeBareCompress(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  std::vector<uint8_t> packed(kCodecBlockSize);
  for (auto _ : state) {
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      uLongf length = kCodecBlockSize;
      // With one block of room, a block that does not shrink enough ends in Z_BUF_ERROR; it still
      // counts toward the bytes processed.
      benchmark::DoNotOptimize(compress(packed.data(), &length, block.data, block.size));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus::Get().totalBytes()));
}

void BM_LzoEncodeBare(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  // This benchmark never touches the packed corpus, so under a filter it may run without that
  // constructor having initialized LZO.
  lzo_init();
  std::vector<uint8_t> packed(kCodecBlockSize * 2);
  std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
  for (auto _ : state) {
    for (const CorpusBlock& block : Corpus::Get().blocks()) {
      lzo_uint length = 0;
      lzo1x_1_compress(block.data, block.size, packed.data(), &length, work.data());
      benchmark::DoNotOptimize(length);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus::Get().totalBytes()));
}

// Pairs run next to each other so that both see the same machine load.
BENCHMARK(BM_ZlibDecodeCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDecodeBareUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDecodeBareLibdeflate)->Unit(benchmark::kMillisecond);
// Registered right after bare libdeflate, so the two parts of the codec's zlib decode appear
// together.
BENCHMARK(BM_ZlibStrictScanAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoDecodeCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoDecodeBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibEncodeCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibEncodeBareCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoEncodeCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoEncodeBare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
