#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec.h"
#include "support/base/temp_dir.h"

// A game root, a fresh temporary folder or a folder below it, with the tool's folder "Tool" below
// it: "Server.Ini"
// (Update Version 124, RootVer 7, ToolVer 8, AppeVer 9), "Update.Ini" (UpdateApp "Updater.exe")
// and a data pack "Patch.dat". Packages are built with the pack writer.
class GameFolder {
 public:
  static constexpr int kInstalled = 124;
  using Members = std::vector<std::pair<std::string, std::string>>;
  // Files by their path below the game root ('/' separated), with their bytes.
  using Tree = std::map<std::string, std::string>;

  GameFolder() : GameFolder("") {}
  // The game root is the folder `rootName` ('/' separated, UTF-8) below the temporary folder, made
  // with the folders on its way.
  explicit GameFolder(const std::string& rootName);

 private:
  TempDir dir_;
  std::string rootPrefix_;  // `rootName` and '/', or empty

  void WritePackageFiles(const std::string& folder, int target, const Members& members,
                         const std::vector<std::string>& listLines, CodecType codec) const;

 public:
  // The temporary folder (the game root itself unless a root name was given).
  TempDir& dir() { return dir_; }
  std::string Read(const std::string& name) const { return dir_.Read(rootPrefix_ + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    dir_.Write(rootPrefix_ + name, bytes);
  }
  bool Exists(const std::string& name) const { return dir_.Exists(rootPrefix_ + name); }
  // The same in the tool's folder.
  std::string ReadTool(const std::string& name) const { return Read("Tool/" + name); }
  void WriteTool(const std::string& name, const std::string& bytes) const {
    Write("Tool/" + name, bytes);
  }
  bool ToolExists(const std::string& name) const { return Exists("Tool/" + name); }
  // The game root and the tool's folder in the system's own form (on Windows with '\\'), as the
  // current directory reads back.
  std::filesystem::path RootPath() const;
  std::string ToolPath() const { return (RootPath() / "Tool").string(); }
  // The tool's folder in the form the update takes it, as the tool's folder is handed to it.
  std::string SystemToolPath() const;

  // Every file of the game root but those of the tool's folder.
  Tree Snapshot() const;

  // Makes the tool's folder the current directory, as the tool is started (before the worker is
  // constructed).
  void EnterTool() const;

  // Writes the version file, the file list (the given lines, CR LF) and the package
  // "ManualUpdate_<target-1>_to_<target>.mup" holding the members.
  void WritePackage(int target, const Members& members, const std::vector<std::string>& listLines,
                    CodecType codec = kCodecStore) const;
  // The same with every member listed.
  void WritePackage(int target, const Members& members) const;
  // The same in the tool folder's folder `folder` (made when missing): one package of several.
  void WritePackageIn(const std::string& folder, int target, const Members& members) const;
  void WritePackageIn(const std::string& folder, int target, const Members& members,
                      const std::vector<std::string>& listLines) const;

  // Every file and folder below the tool's folder by its path there ('/' separated): a file
  // with its bytes, a folder as "<folder>".
  Tree ToolTree() const;
};

// Lines joined with CR LF after each.
std::string CrLfLines(const std::vector<std::string>& lines);
// A pack image of named entries (empty on a writer failure).
std::string NamedPack(const GameFolder::Members& entries, CodecType codec = kCodecStore,
                      const char* magic = nullptr);
// An entry's bytes as DataFile reads them from a pack file relative to the current directory;
// "<missing>" when it cannot be opened.
std::string ReadPackEntry(const std::string& packPath, const std::string& name);
// The four version keys of a "Server.Ini" text.
std::string ServerIni(int version, int rootVer, int toolVer, int appeVer);
