#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/mem_file.h"

// An environment whose files and folders live in memory, for tests and fuzz targets: install it
// with InstallEnv or ScopedEnv and the core reads and writes nothing on the disk.
//
// It keeps the contracts of the platform's own environment: files open for reading or for
// writing only, seeks take signed 32-bit distances from origins 0, 1 and 2 and may pass the end
// (a write there fills the gap with zeros), Create makes a new file under the name (other names
// of the old one keep it) and OpenAlways keeps contents, a file
// in a missing folder cannot be opened, RenameReplace replaces its target in one step. Removing or
// replacing a file that is still open leaves the open file readable with its old contents.
//
// Paths are resolved as MemPath describes: '\' or '/' separated, relative to an in-memory current
// directory that starts at the root, ASCII letters compared without regard to case. A file may not
// grow beyond kMaxFileSize; a write past it comes out short, as on a full disk.
//
// Thread safe: one lock guards the whole store, including the contents of open files. Files
// opened from it may outlive the environment.
//
// Under its power-loss model (off unless asked for) it also keeps what a power cut would leave,
// by the rules of Env with POSIX semantics: each file's contents (shared by its hard links and
// open files) have their live bytes and their durable ones, which a Flush through any handle
// sets to the live ones; the names have a live and a durable view, and a folder's entries become
// durable, additions and removals alike, only when that folder is synced: by RenameReplace (the
// target's folder), HardLink (the link's folder) and CreateFolder (the new folder's parent).
// Create or OpenAlways of a new name, RemoveFile and RemoveFolder stay live until then, and so
// does the source's name of a rename from another folder: a cut brings it back. Attributes are
// kept through a cut.
class MemEnv final : public Env {
 public:
  static constexpr int64_t kMaxFileSize = MemFile::kMaxSize;

  MemEnv();
  ~MemEnv() override;
  MemEnv(const MemEnv&) = delete;
  MemEnv& operator=(const MemEnv&) = delete;

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override;
  std::unique_ptr<PlatformFile> Create(const char* path) override;
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override;
  bool SetNormalAttributes(const char* path) override;
  bool RemoveFile(const char* path) override;
  // Files only; a folder is neither moved nor replaced.
  bool RenameReplace(const char* from, const char* to) override;
  // The link shares the contents, as a second name of one file does on the disk.
  bool HardLink(const char* existing, const char* link) override;
  int32_t LinkCount(const char* path) override;
  // What SetFreeSpace gave (unlimited at start), whatever the path.
  int64_t FreeSpace(const char* path) override;
  // Gives "C:\" followed by the folder names.
  bool GetCurrentDir(std::string* out) override;
  bool SetCurrentDir(const char* path) override;
  bool NameExists(const char* pattern) override;
  bool ListFolder(const char* path, std::vector<std::string>* names) override;
  // There are no links and nothing but files and folders.
  NameKind KindOf(const char* path) override;
  bool SameFolder(const char* a, const char* b) override;
  // Held against every other LockFolder of this environment on the same folder.
  FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) override;
  bool CreateFolder(const char* path) override;
  bool RemoveFolder(const char* path) override;
  DriveType DriveTypeOf(char letter) override;
  bool ExecutablePath(std::string* out) override;
  // Returns at once; the time asked for is added to SleptMs().
  void SleepMs(int milliseconds) override;

  // Marks a file read-only, as the system's attribute would: it cannot be opened for writing
  // until SetNormalAttributes. False when there is no such file.
  bool SetReadOnly(const char* path);
  // The full paths of every file (in the form GetCurrentDir gives), sorted by their folded form.
  std::vector<std::string> FileNames() const;
  // What ExecutablePath answers; "C:\Mendwell\Mendwell.exe" at start.
  void SetExecutablePath(const std::string& path);
  // What FreeSpace answers; -1 for a system that will not tell.
  void SetFreeSpace(int64_t bytes) { freeSpace_ = bytes; }
  // Whether HardLink works, as on a volume without links when false.
  void SetHardLinks(bool supported) { hardLinks_ = supported; }
  int64_t SleptMs() const { return sleptMs_.load(); }

  // Turns the power-loss model on and takes everything there now as durable. Calling it again
  // takes the state of that moment as durable.
  void EnablePowerLossModel();
  // The power fails and comes back: what is live becomes what was durable. Files not durably named
  // vanish, names removed but not durably come back, every file's bytes fall back to those of its
  // last flush, folders not durably made vanish with what is in them, and a current directory
  // that is gone becomes the root. Files opened before the cut stay usable but reach nothing that
  // lasts: what they write goes nowhere. Does nothing while the model is off.
  void CutPower();

 private:
  struct Store;
  std::unique_ptr<PlatformFile> Open(const char* path, bool write, bool truncate);

  std::shared_ptr<Store> store_;
  std::atomic<int64_t> sleptMs_{0};
  std::atomic<int64_t> freeSpace_{INT64_MAX};
  std::atomic<bool> hardLinks_{true};
};
