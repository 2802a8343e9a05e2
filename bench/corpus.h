#pragma once
// The benchmark corpus made by bench/make_corpus.sh, loaded once per process and cut into pack
// blocks of 65,536 plain bytes (the last block of each file shorter), so that every benchmark
// measures over the same blocks. The folder is bench/data/corpus beside this header, or the one
// named by the environment variable MW_CORPUS_DIR.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

struct CorpusBlock {
  const uint8_t* data;
  uint32_t size;
  // The corpus folder the block's file lies in ("text", "images", "exe", ...).
  std::string_view kind;
};

class Corpus {
 public:
  static constexpr uint32_t kBlockSize = 65536;

  static const Corpus& Get() {
    static const Corpus corpus;
    return corpus;
  }

  // False when the corpus is missing: run bench/make_corpus.sh first.
  bool ok() const { return !blocks_.empty(); }
  const std::string& folder() const { return folder_; }
  const std::vector<CorpusBlock>& blocks() const { return blocks_; }
  uint64_t totalBytes() const { return totalBytes_; }

 private:
  Corpus() {
    const char* override = std::getenv("MW_CORPUS_DIR");
    if (override != nullptr && *override != '\0') {
      folder_ = override;
    } else {
      std::string here = __FILE__;
      folder_ = here.substr(0, here.find_last_of("/\\") + 1) + "data/corpus";
    }
    std::string list;
    if (!ReadWhole(folder_ + "/FILES.txt", &list)) return;
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find('\n', start);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(start, end - start);
      start = end + 1;
      if (name.empty()) continue;
      auto file = std::make_unique<File>();
      file->kind = name.substr(0, name.find_first_of("/\\"));
      if (!ReadWhole(folder_ + "/" + name, &file->bytes)) continue;
      files_.push_back(std::move(file));
    }
    for (const auto& file : files_) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(file->bytes.data());
      for (size_t at = 0; at < file->bytes.size(); at += kBlockSize) {
        size_t size = file->bytes.size() - at < kBlockSize ? file->bytes.size() - at : kBlockSize;
        blocks_.push_back({bytes + at, static_cast<uint32_t>(size), file->kind});
        totalBytes_ += size;
      }
    }
  }

  static bool ReadWhole(const std::string& path, std::string* out) {
    std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(path.c_str());
    if (!file) return false;
    int64_t size = file->Size();
    if (size < 0 || size > INT32_MAX) return false;
    out->resize(static_cast<size_t>(size));
    return size == 0 || file->Read(out->data(), static_cast<int32_t>(size)) == size;
  }

  struct File {
    std::string kind;
    std::string bytes;
  };
  std::string folder_;
  // Held by pointer so that the blocks' views stay valid while the list grows.
  std::vector<std::unique_ptr<File>> files_;
  std::vector<CorpusBlock> blocks_;
  uint64_t totalBytes_ = 0;
};
