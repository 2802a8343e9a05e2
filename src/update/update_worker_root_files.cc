// Root-file installation: the files listed in "Root_NNNN.pls" are taken out of "Root_NNNN.dat"
// into the game root, each written beside its place and renamed over it only when complete. The
// list is read and the pack checked in full before the first file is written.

#include "base/data_file.h"
#include "base/file_replacement.h"
#include "base/file_source.h"
#include "base/mem_block.h"
#include "base/paths.h"
#include "base/text_utils.h"
#include "pack/pack_decode_check.h"
#include "pack/pack_file.h"
#include "pack/pack_list.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr int kMaxRootLines = 10000;
constexpr size_t kMaxRootChars = 1022;
constexpr int32_t kCopyChunk = 1 << 16;
constexpr char kAppeName[] = "Run.dad";

// Streams the open entry into a replacement of `name`: the old file stays as it was unless the
// whole entry was read and written.
bool InstallEntry(DataFile& entry, const char* name, MemBlock& chunk) {
  char path[kPathBufferSize];
  ResolvePath(path, name);
  FileReplacement replacement;
  if (!replacement.Create(path)) return false;
  const int32_t size = entry.Size();
  if (size < 0) return false;  // an entry too long to read
  int32_t copied = 0;
  while (copied < size) {
    const int32_t want = size - copied < kCopyChunk ? size - copied : kCopyChunk;
    const int32_t got = entry.Read(chunk.Data(), want);
    if (got != want || !replacement.Write(chunk.Data(), got)) return false;
    copied += got;
  }
  // Commit clears a read-only attribute of the file in the way.
  return replacement.Commit();
}

}  // namespace

int UpdateWorker::InstallRootFiles() {
  RootFilePlan plan;
  const int ready = PrepareRootFiles(&plan);
  return ready <= 0 ? ready : WriteRootFiles(plan);
}

int UpdateWorker::PrepareRootFiles(RootFilePlan* plan) {
  char listName[kNameSize];
  const int members = FindMemberPair("Root", listName, plan->dataName, kRootMemberMissing,
                                     update_text::kRootMemberMissing);
  if (members <= 0) return members;
  const char* dataName = plan->dataName;
  TextListReader list;
  if (!list.Open(listName)) {
    Report(false, update_text::kRootListMissing, listName);
    return kRootListUnreadable;
  }

  std::string line;
  bool cut = false;
  for (int lines = 0; lines < kMaxRootLines && list.ReadLine(&line, kMaxRootChars, &cut); ++lines) {
    if (line.empty()) break;
    if (line == ".") continue;
    if (line == kAppeName) {
      newAppeVer_ = newVersion_;
    } else if (line == updateAppName_) {
      newToolVer_ = newVersion_;
    } else {
      newRootVer_ = newVersion_;
    }
    // A name that would leave the game root is refused before any file is written.
    if (!IsContainedRelativeName(line.c_str())) {
      Report(false, update_text::kRootFileNotWritten, dataName, line.c_str());
      return kRootFileNotWritten;
    }
    plan->names.push_back(line);
    if (cut) break;
  }

  PackList packs;
  DataFile entry;
  if (!OpenRootPack(&packs, dataName)) return kRootPackUnreadable;
  // Every file must be there and every block readable before the first one is written.
  for (const std::string& name : plan->names) {
    if (!entry.Open(name.c_str())) {
      Report(false, update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    const int32_t size = entry.Size();
    if (size > 0) plan->bytes += static_cast<uint64_t>(size);
    entry.Close();
  }
  PackFile pack;
  if (!pack.Open(dataName) || !CheckPackDecodes(pack).complete) {
    Report(false, update_text::kPackDamaged, dataName);
    return kRootPackUnreadable;
  }
  return 1;
}

// Opens the root data pack, relative to the current directory, as the only source of files.
bool UpdateWorker::OpenRootPack(PackList* packs, const char* dataName) {
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  if (!packs->OpenPack(dataName, 0)) {
    Report(false, update_text::kRootPackUnreadable, dataName);
    return false;
  }
  SelectFileSource(kPackOnly);
  return true;
}

int UpdateWorker::WriteRootFiles(const RootFilePlan& plan) {
  const char* dataName = plan.dataName;
  const std::vector<std::string>& rootNames = plan.names;
  ChangeDir(toolFolder_.c_str());
  PackList packs;
  DataFile entry;
  if (!OpenRootPack(&packs, dataName)) return kRootPackUnreadable;
  MemBlock chunk;
  if (!rootNames.empty() && chunk.Resize(kCopyChunk) == nullptr) {
    Report(false, update_text::kRootFileNotWritten, dataName, rootNames.front().c_str());
    return kRootFileNotWritten;
  }
  // The bar moves from its position (20) by equal steps summed in single precision and added to
  // the base in double, so that the last step may land just below 40 (on 39 for 17 files).
  const float step = rootNames.empty() ? 0.0f : 20.0f / static_cast<float>(rootNames.size());
  const int base = Position();
  float sum = 0.0f;
  for (const std::string& name : rootNames) {
    ChangeDir(toolFolder_.c_str());
    if (!entry.Open(name.c_str())) {
      Report(false, update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    ChangeDir("..\\");
    // The file in the way is kept aside (and the step recorded) before it is replaced.
    if ((journal_ != nullptr && !journal_->KeepFile(name.c_str())) ||
        !InstallEntry(entry, name.c_str(), chunk)) {
      Report(false, update_text::kRootFileNotWritten, dataName, name.c_str());
      return kRootFileNotWritten;
    }
    entry.Close();
    sum += step;
    SetProgress(static_cast<int>(base + static_cast<double>(sum)));
  }
  return 0;
}
