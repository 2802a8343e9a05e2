#include "update/update_journal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_replacement.h"
#include "base/mem_block.h"
#include "pack/in_place_undo.h"
#include "pack/pack_merger.h"
#include "platform/gbk_path.h"
#include "update/folder_name.h"
#include "update/relative_name.h"
#include "update/sealed_line.h"
#include "update/write_access.h"

namespace {

// Version 1 journals were committed before their versions were written; version 2 ones after.
// Both lived in the tool folder and had no checksums. Version 3 ones live in the game root, name
// the version the game had before, and seal every line.
constexpr char kHeaderTag[] = "MWJOURNAL3";
constexpr const char* kLegacyHeaderTags[] = {"MWJOURNAL1", "MWJOURNAL2"};
constexpr size_t kTagLength = sizeof kHeaderTag - 1;
constexpr char kCommitLine[] = "C";
constexpr char kLinkProbe[] = "link.probe";
constexpr char kKeptSuffix[] = ".kept";
constexpr int32_t kCopyChunk = 1 << 16;
// Far more than the most steps of the longest names: anything longer is no journal of ours.
constexpr int64_t kMaxJournalBytes = 48 << 20;
// A roll-back tells how far it is after this many steps.
constexpr size_t kProgressEvery = 256;

bool FileThere(const char* path) { return CurrentEnv()->OpenRead(path) != nullptr; }

// True when the name is taken, whether or not the file can be read: a read that fails is no
// proof that a file is missing.
bool NameTaken(const std::string& path) { return CurrentEnv()->NameExists(path.c_str()); }

// A decimal number (with an optional '-') from *p up to the next blank; false when there is none.
bool ParseNumber(const char** p, int64_t* out) {
  const char* s = *p;
  bool negative = false;
  if (*s == '-') {
    negative = true;
    ++s;
  }
  if (*s < '0' || *s > '9') return false;
  int64_t value = 0;
  while (*s >= '0' && *s <= '9') {
    value = value * 10 + (*s - '0');
    if (value > INT32_MAX) return false;
    ++s;
  }
  *out = negative ? -value : value;
  *p = s;
  return true;
}

bool SkipBlank(const char** p) {
  if (**p != ' ') return false;
  ++*p;
  return true;
}

// True when both files hold the same bytes.
bool SameContents(const char* a, const char* b) {
  Env* env = CurrentEnv();
  std::unique_ptr<PlatformFile> first = env->OpenRead(a);
  std::unique_ptr<PlatformFile> second = env->OpenRead(b);
  if (first == nullptr || second == nullptr || first->Size() != second->Size()) return false;
  MemBlock one;
  MemBlock two;
  if (one.Resize(kCopyChunk) == nullptr || two.Resize(kCopyChunk) == nullptr) return false;
  for (;;) {
    const int32_t got = first->Read(one.Data(), kCopyChunk);
    if (second->Read(two.Data(), kCopyChunk) != got) return false;
    if (got <= 0) return got == 0;
    if (std::memcmp(one.Data(), two.Data(), static_cast<size_t>(got)) != 0) return false;
  }
}

}  // namespace

UpdateJournal::UpdateJournal(const UpdateFolders& folders, Place place)
    : folders_(folders), place_(place) {
  if (place == Place::kGame) {
    folder_ = folders.GameFile(kFolderName);
    shownName_ = std::string(kFolderName) + "\\" + kFileName;
  } else {
    folder_ = folders.ToolFile(kLegacyFolderName);
    // A tool folder whose name GBK cannot write is kept in the system's own form: the player is
    // then shown the record's name within it.
    const std::string tool = LastComponent(folders.toolFolder());
    shownName_ = std::string(kLegacyFolderName) + "\\" + kFileName;
    if (IsWholeGbk(tool)) shownName_ = tool + "\\" + shownName_;
  }
  path_ = folder_ + "\\" + kFileName;
}

bool UpdateJournal::Exists() { return NameTaken(path_); }

void UpdateJournal::ClearLeftovers() {
  Env* env = CurrentEnv();
  // Nothing is removed through a link someone put under the folder's name.
  if (Exists() || env->KindOf(folder_.c_str()) != NameKind::kFolder) return;
  env->RemoveFile(
      FileReplacement::TemporaryPathFor(path_, FileReplacement::kDefaultSuffix).c_str());
  env->RemoveFile((folder_ + "\\" + kLinkProbe).c_str());
  env->RemoveFolder(folder_.c_str());
}

std::string UpdateJournal::SlotPath(int slot) const {
  return folder_ + "\\" + std::to_string(slot) + kKeptSuffix;
}

bool UpdateJournal::Begin(const Versions& versions, int32_t installed) {
  versions_ = versions;
  installedBefore_ = installed;
  headerVersion_ = 3;
  steps_.clear();
  committed_ = false;
  failedName_.clear();
  failure_ = Failure::kNone;
  file_.reset();
  if (place_ != Place::kGame) return false;
  Env* env = CurrentEnv();
  // The kept files and the journal go into a folder of the update's own, never through a link
  // (or anything else) someone put under its name.
  env->CreateFolder(folder_.c_str());
  if (env->KindOf(folder_.c_str()) != NameKind::kFolder) return false;
  char header[128];
  std::snprintf(header, sizeof header, "%s %d %d %d %d %d", kHeaderTag, versions.version,
                versions.appeVer, versions.toolVer, versions.rootVer, installed);
  const std::string sealed = SealLine(header);
  const auto length = static_cast<int32_t>(sealed.size());
  // The header comes into being whole and durable, or not at all.
  FileReplacement replacement;
  if (replacement.Create(path_.c_str()) && replacement.Write(sealed.data(), length) &&
      replacement.Commit()) {
    file_ = env->OpenAlways(path_.c_str());
    if (file_ != nullptr && file_->Seek(0, 2) == length) return true;
    file_.reset();
    env->RemoveFile(path_.c_str());
  }
  // Nothing is left of a journal that never began (a folder an earlier one left with files in it
  // stays).
  env->RemoveFolder(folder_.c_str());
  return false;
}

bool UpdateJournal::AppendLine(const std::string& text) {
  if (file_ == nullptr) return false;
  const std::string line = SealLine(text);
  const auto length = static_cast<int32_t>(line.size());
  if (file_->Write(line.data(), length) == length && file_->Flush()) return true;
  // A journal that may have lost a line records nothing more.
  file_.reset();
  return false;
}

bool UpdateJournal::KeepFile(const char* name) { return Keep(name, false); }

bool UpdateJournal::KeepPack(const char* name) { return Keep(name, true); }

bool UpdateJournal::Keep(const char* name, bool pack) {
  if (name == nullptr || NameIsForeign(name)) return false;
  // A record longer than any update takes would be refused by the next start.
  if (steps_.size() >= static_cast<size_t>(kMaxSteps)) return false;
  const int slot = static_cast<int>(steps_.size());
  const std::string path = GamePath(name);
  const bool existed = FileThere(path.c_str());
  // A file that is there but cannot be read cannot be kept: it must not be replaced.
  if (!existed && NameTaken(path)) return false;
  const std::string line =
      std::string(pack ? "P " : "F ") + std::to_string(slot) + (existed ? " 1 " : " 0 ") + name;
  if (!AppendLine(line)) return false;
  steps_.push_back(Step{slot, existed, pack, Change::kNone, name});
  return !existed || KeepAside(path.c_str(), SlotPath(slot).c_str());
}

bool UpdateJournal::KeepPackRegion(const char* name, int64_t savedLength, int64_t oldLength) {
  if (name == nullptr || NameIsForeign(name)) return false;
  if (steps_.size() >= static_cast<size_t>(kMaxSteps)) return false;
  // A pack merged in place stays below 2 GiB: its lengths fit the record's numbers.
  if (savedLength < 0 || savedLength > oldLength || oldLength > INT32_MAX) return false;
  Env* env = CurrentEnv();
  const std::string path = GamePath(name);
  std::unique_ptr<PlatformFile> file = env->OpenRead(path.c_str());
  if (file == nullptr || file->Size() != oldLength || env->LinkCount(path.c_str()) > 1)
    return false;
  file.reset();
  const int slot = static_cast<int>(steps_.size());
  const std::string line = "R " + std::to_string(slot) + " " + std::to_string(oldLength) + " " +
                           std::to_string(savedLength) + " " + name;
  if (!AppendLine(line)) return false;
  steps_.push_back(Step{slot, true, true, Change::kNone, name, true, oldLength, savedLength});
  return KeepFirstBytes(path.c_str(), savedLength, SlotPath(slot).c_str());
}

bool UpdateJournal::KeepFirstBytes(const char* source, int64_t n, const char* kept) {
  Env* env = CurrentEnv();
  env->RemoveFile(kept);
  std::unique_ptr<PlatformFile> in = env->OpenRead(source);
  FileReplacement copy;
  MemBlock chunk;
  if (in == nullptr || chunk.Resize(kCopyChunk) == nullptr || !copy.Create(kept)) return false;
  for (int64_t copied = 0; copied < n;) {
    const auto want = static_cast<int32_t>(std::min<int64_t>(kCopyChunk, n - copied));
    if (in->Read(chunk.Data(), want) != want || !copy.Write(chunk.Data(), want)) return false;
    copied += want;
  }
  // The saved bytes come into being whole and durable, or not at all.
  return copy.Commit();
}

bool UpdateJournal::MarkDone() {
  if (steps_.empty()) return false;
  // The change has happened, whether or not its line reaches the disk.
  steps_.back().change = Change::kDone;
  return AppendLine("D " + std::to_string(steps_.back().slot));
}

bool UpdateJournal::KeepsByLinking(const char* name) {
  Env* env = CurrentEnv();
  const std::string probe = folder_ + "\\" + kLinkProbe;
  env->RemoveFile(probe.c_str());
  const bool linked = env->HardLink(GamePath(name).c_str(), probe.c_str());
  env->RemoveFile(probe.c_str());
  return linked;
}

bool UpdateJournal::KeepAside(const char* source, const char* kept) {
  Env* env = CurrentEnv();
  env->RemoveFile(kept);
  if (env->HardLink(source, kept)) return true;
  std::unique_ptr<PlatformFile> in = env->OpenRead(source);
  FileReplacement copy;
  MemBlock chunk;
  if (in == nullptr || chunk.Resize(kCopyChunk) == nullptr || !copy.Create(kept)) return false;
  const int64_t size = in->Size();
  int64_t copied = 0;
  while (copied < size) {
    const int32_t got = in->Read(chunk.Data(), kCopyChunk);
    if (got <= 0 || !copy.Write(chunk.Data(), got)) return false;
    copied += got;
  }
  return copied == size && copy.Commit();
}

bool UpdateJournal::Commit() {
  if (!AppendLine(kCommitLine)) return false;
  committed_ = true;
  return true;
}

void UpdateJournal::MakeGameFolders(const std::string& name) {
  const std::vector<std::string> parts = Components(name);
  std::string folder;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += (i == 0 ? "" : "\\") + parts[i];
    const std::string path = GamePath(folder);
    if (CurrentEnv()->KindOf(path.c_str()) == NameKind::kNone)
      CurrentEnv()->CreateFolder(path.c_str());
  }
}

bool UpdateJournal::RestoreRegion(const Step& step) {
  Env* env = CurrentEnv();
  const std::string kept = SlotPath(step.slot);
  // The saved bytes are made before the pack is written, and go only once they are back: without
  // them the pack is as it was.
  if (!NameTaken(kept)) return true;
  std::unique_ptr<PlatformFile> in = env->OpenRead(kept.c_str());
  MemBlock saved;
  if (in == nullptr || in->Size() != step.savedLength) return false;
  if (step.savedLength > 0 && (saved.Resize(static_cast<int32_t>(step.savedLength)) == nullptr ||
                               in->Read(saved.Data(), saved.Size()) != saved.Size()))
    return false;
  in.reset();
  if (!InPlaceUndo::Restore(env, GamePath(step.name).c_str(), saved.Data(), step.savedLength,
                            step.oldLength))
    return false;
  // The pack is back, durably; a roll-back cut short after this finds nothing left to do.
  env->RemoveFile(kept.c_str());
  return true;
}

bool UpdateJournal::Restore(const Step& step) {
  // A write in place changes the pack as it goes: put back whether or not it was marked done.
  if (step.region) return RestoreRegion(step);
  Env* env = CurrentEnv();
  const std::string path = GamePath(step.name);
  // A write cut short leaves its temporary file beside the game file.
  const char* suffix = step.pack ? PackMerger::kTemporarySuffix : FileReplacement::kDefaultSuffix;
  env->RemoveFile(FileReplacement::TemporaryPathFor(path, suffix).c_str());
  if (step.change == Change::kNone) return true;
  if (!step.existed) return env->RemoveFile(path.c_str()) || !NameTaken(path);
  const std::string kept = SlotPath(step.slot);
  // The kept file is made before the change and goes only when it is put back: without it the
  // game file is as it was.
  if (!NameTaken(kept)) return true;
  env->SetNormalAttributes(path.c_str());
  if (env->RenameReplace(kept.c_str(), path.c_str())) return true;
  // A step the last run may not have taken: a file that is still the kept one needs nothing.
  if (step.change == Change::kUnknown && SameContents(kept.c_str(), path.c_str())) return true;
  // The player may have deleted the folder the file lived in since: it is made again.
  MakeGameFolders(step.name);
  return env->RenameReplace(kept.c_str(), path.c_str());
}

bool UpdateJournal::RollBack(const std::function<void(size_t done, size_t total)>& progress) {
  failedName_.clear();
  failure_ = Failure::kNone;
  size_t done = 0;
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    if (!Restore(*step) && failedName_.empty()) {
      failedName_ = step->name;
      // A folder this account may not write is no program holding the file: closing programs
      // would not help.
      const bool rights = !WriteAccess::MayCreateBeside(GamePath(step->name)) ||
                          !WriteAccess::MayCreateBeside(SlotPath(step->slot));
      failure_ = rights ? Failure::kNoRights : Failure::kHeld;
    }
    if (progress && ++done % kProgressEvery == 0) progress(done, steps_.size());
  }
  if (progress) progress(steps_.size(), steps_.size());
  return failedName_.empty();
}

bool UpdateJournal::Finish() {
  Env* env = CurrentEnv();
  file_.reset();
  bool cleared = true;
  for (const Step& step : steps_) {
    const std::string kept = SlotPath(step.slot);
    if (!env->RemoveFile(kept.c_str()) && NameTaken(kept)) cleared = false;
    // A copy cut short by the end of the process leaves its temporary file.
    const std::string copy =
        FileReplacement::TemporaryPathFor(kept, FileReplacement::kDefaultSuffix);
    if (!env->RemoveFile(copy.c_str()) && NameTaken(copy)) cleared = false;
  }
  const std::string probe = folder_ + "\\" + kLinkProbe;
  if (!env->RemoveFile(probe.c_str()) && NameTaken(probe)) cleared = false;
  // The journal goes last, and only once nothing else of it is left in the game root: until then
  // a new start can still finish what is left.
  if (!cleared) return false;
  env->RemoveFile(path_.c_str());
  env->RemoveFolder(folder_.c_str());
  steps_.clear();
  committed_ = false;
  return true;
}

bool UpdateJournal::MayHaveChanged(const char* name) const {
  const std::vector<std::string> wanted = FoldedComponents(name);
  for (const Step& step : steps_) {
    // A step whose kept file has been put back already changes nothing any more.
    if ((step.change != Change::kNone || step.region) && FoldedComponents(step.name) == wanted &&
        (!step.existed || NameTaken(SlotPath(step.slot))))
      return true;
  }
  return false;
}

bool UpdateJournal::NameIsForeign(const std::string& name) const {
  // A step must stay inside the game root and out of the journal's own folder.
  if (!IsContainedRelativeName(name.c_str())) return true;
  std::vector<std::string> own = FoldedComponents(kFolderName);
  if (place_ == Place::kLegacyTool) {
    own = FoldedComponents(LastComponent(folders_.toolFolder()));
    for (std::string& part : FoldedComponents(kLegacyFolderName)) own.push_back(std::move(part));
  }
  return MayLeadInto(FoldedComponents(name), own);
}

UpdateJournal::LoadResult UpdateJournal::Load() {
  file_.reset();
  steps_.clear();
  committed_ = false;
  failedName_.clear();
  failure_ = Failure::kNone;
  Env* env = CurrentEnv();
  // The journal is made as a plain file of one name in a folder the update made: anything else,
  // a link above all, was put there by someone else (and a FIFO would never answer a read).
  const NameKind folderKind = env->KindOf(folder_.c_str());
  const NameKind fileKind = env->KindOf(path_.c_str());
  // A name that was there a moment ago and now cannot be told: nothing is known of it.
  if (folderKind == NameKind::kNone || fileKind == NameKind::kNone) return LoadResult::kUnreadable;
  if (folderKind != NameKind::kFolder || fileKind != NameKind::kFile) return LoadResult::kForeign;
  if (env->LinkCount(path_.c_str()) > 1) return LoadResult::kForeign;
  std::unique_ptr<PlatformFile> in = env->OpenRead(path_.c_str());
  if (in == nullptr) return LoadResult::kUnreadable;
  const int64_t size = in->Size();
  if (size < 0) return LoadResult::kUnreadable;
  if (size == 0 || size > kMaxJournalBytes) return LoadResult::kForeign;
  std::string text(static_cast<size_t>(size), '\0');
  int64_t got = 0;
  while (got < size) {
    const int32_t n = in->Read(text.data() + got, static_cast<int32_t>(size - got));
    if (n <= 0) break;
    got += n;
  }
  if (got < size) return LoadResult::kUnreadable;
  const bool sealed = place_ == Place::kGame;
  size_t start = 0;
  bool header = true;
  // Only whole lines count: a line cut short by the end of the process was a step not taken.
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (sealed) {
      std::string_view opened;
      if (!OpenSealedLine(line, &opened)) {
        // The last line may be one a power cut tore: its step was never taken. One with more
        // after it was written whole once.
        if (start >= text.size()) break;
        return header ? LoadResult::kForeign : LoadResult::kDamaged;
      }
      line = std::string(opened);
    }
    if (header) {
      if (!ParseHeader(line)) return LoadResult::kForeign;
      header = false;
      continue;
    }
    const LineResult result = ParseLine(line);
    if (result == LineResult::kForeign) return LoadResult::kForeign;
    // Anything after an unsealed line that makes no sense was never acted on either.
    if (result == LineResult::kEnd) {
      if (sealed) return LoadResult::kForeign;
      break;
    }
  }
  return header ? LoadResult::kForeign : LoadResult::kLoaded;
}

bool UpdateJournal::ParseHeader(const std::string& line) {
  if (line.size() < kTagLength) return false;
  const char* p = line.c_str() + kTagLength;
  if (place_ == Place::kGame) {
    if (line.compare(0, kTagLength, kHeaderTag) != 0) return false;
    headerVersion_ = 3;
  } else {
    headerVersion_ = 0;
    for (int v = 0; v < 2; ++v) {
      if (line.compare(0, kTagLength, kLegacyHeaderTags[v]) == 0) headerVersion_ = v + 1;
    }
    if (headerVersion_ == 0) return false;
  }
  int64_t numbers[5] = {0, 0, 0, 0, 0};
  const int count = headerVersion_ == 3 ? 5 : 4;
  for (int i = 0; i < count; ++i) {
    if (!SkipBlank(&p) || !ParseNumber(&p, &numbers[i])) return false;
  }
  if (*p != '\0') return false;
  versions_ = Versions{static_cast<int32_t>(numbers[0]), static_cast<int32_t>(numbers[1]),
                       static_cast<int32_t>(numbers[2]), static_cast<int32_t>(numbers[3])};
  // A package raises "Update Version" by one: so did every update of the earlier versions.
  installedBefore_ = headerVersion_ == 3 ? static_cast<int32_t>(numbers[4]) : versions_.version - 1;
  return true;
}

UpdateJournal::LineResult UpdateJournal::ParseLine(const std::string& line) {
  if (line == kCommitLine) {
    committed_ = true;
    return LineResult::kTaken;
  }
  const char* p = line.c_str();
  int64_t slot = 0;
  int64_t existed = 0;
  if (line.compare(0, 2, "D ") == 0) {
    p += 2;
    if (!ParseNumber(&p, &slot) || *p != '\0' || slot < 0 ||
        slot >= static_cast<int64_t>(steps_.size()))
      return LineResult::kEnd;
    steps_[static_cast<size_t>(slot)].change = Change::kDone;
    return LineResult::kTaken;
  }
  if (line.compare(0, 2, "R ") == 0) return ParseRegionLine(p + 2);
  const bool pack = line.compare(0, 2, "P ") == 0;
  if (!pack && line.compare(0, 2, "F ") != 0) return LineResult::kEnd;
  p += 2;
  if (!ParseNumber(&p, &slot) || !SkipBlank(&p) || !ParseNumber(&p, &existed) || !SkipBlank(&p))
    return LineResult::kEnd;
  // Steps are numbered from 0 in order.
  if (slot != static_cast<int64_t>(steps_.size()) || (existed != 0 && existed != 1))
    return LineResult::kEnd;
  // No update takes that many steps, nor names a file outside the game or in the journal's
  // folder: such a record was put there by someone else.
  if (slot >= kMaxSteps || NameIsForeign(p)) return LineResult::kForeign;
  // Whether its change happened is told by a done line, if one follows.
  steps_.push_back(Step{static_cast<int>(slot), existed == 1, pack, Change::kUnknown, p});
  return LineResult::kTaken;
}

UpdateJournal::LineResult UpdateJournal::ParseRegionLine(const char* p) {
  int64_t slot = 0;
  int64_t oldLength = 0;
  int64_t savedLength = 0;
  if (!ParseNumber(&p, &slot) || !SkipBlank(&p) || !ParseNumber(&p, &oldLength) || !SkipBlank(&p) ||
      !ParseNumber(&p, &savedLength) || !SkipBlank(&p))
    return LineResult::kEnd;
  if (slot != static_cast<int64_t>(steps_.size()) || savedLength < 0 || savedLength > oldLength)
    return LineResult::kEnd;
  if (slot >= kMaxSteps || NameIsForeign(p)) return LineResult::kForeign;
  steps_.push_back(
      Step{static_cast<int>(slot), true, true, Change::kUnknown, p, true, oldLength, savedLength});
  return LineResult::kTaken;
}
