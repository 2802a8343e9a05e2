/*
 * Lays out a small game root with its "Tool" folder in a temporary folder, puts update packages
 * into it, and reads the resulting trees back for comparison. The constructor writes the starting
 * files. The WritePackage and WritePackageIn forms all end in WritePackageFiles, which writes the
 * version file, the list and the pack together. Snapshot and ToolTree split the root between them,
 * so a test can check the game's files apart from the tool's.
 */
#include "support/update/game_folder.h"

#include <unistd.h>

#include <cstdio>

#include "base/data_file.h"
#include "base/file_source.h"
#include "pack/pack_format.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"
#include "platform/native_names.h"

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too, and an empty list gives an empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string NamedPack(const GameFolder::Members& entries, CodecType codec, const char* magic) {
  PackWriter writer(codec, magic != nullptr ? magic : kPackMagicData);
  for (const auto& [name, bytes] : entries) writer.AddBytes(name, bytes);
  std::string error;
  return writer.Build(&error);
}

std::string ReadPackEntry(const std::string& packPath, const std::string& name) {
  // The file source is a setting that outlasts this call, so the caller's value is kept here and
  // put back at the end. There is no early return in between, which a change here must preserve.
  const int32_t source = CurrentFileSource();
  PackList packs;
  std::string bytes = "<missing>";
  if (packs.OpenPack(packPath.c_str(), 0)) {
    SelectFileSource(kPackOnly);
    DataFile file;
    if (file.Open(name.c_str())) {
      bytes.assign(static_cast<size_t>(file.Size()), '\0');
      // A short read replaces the whole result, so partly read bytes are never handed back.
      if (file.Read(bytes.data(), file.Size()) != file.Size()) bytes = "<damaged>";
    }
  }
  SelectFileSource(source);
  return bytes;
}

std::string ServerIni(int version, int rootVer, int toolVer, int appeVer) {
  return "[Environment]\r\nUpdate Version=" + std::to_string(version) +
         "\r\nUpdate RootVer=" + std::to_string(rootVer) +
         "\r\nUpdate ToolVer=" + std::to_string(toolVer) +
         "\r\nUpdate AppeVer=" + std::to_string(appeVer) + "\r\n";
}

// The prefix carries its own '/', so "a/b" becomes "a/b/" and an empty name adds nothing to the
// paths.
GameFolder::GameFolder(const std::string& rootName)
    : rootPrefix_(rootName.empty() ? "" : rootName + "/") {
  Write("Server.Ini", ServerIni(kInstalled, 7, 8, 9));
  Write("Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
  Write("Patch.dat", NamedPack({{"data\\old.txt", "old entry"}, {"data\\kept.txt", "kept entry"}}));
  // Writing a file and removing it again leaves "Tool" in place but empty, ready for EnterTool and
  // for ToolTree, which iterates over it.
  Write("Tool/.keep", "");
  std::filesystem::remove(RootPath() / "Tool" / ".keep");
}

std::filesystem::path GameFolder::RootPath() const {
  const std::filesystem::path temp = dir_.path();
  if (rootPrefix_.empty()) return temp;
  // The trailing '/' is cut off, and the name is passed as a u8string so that it is read as UTF-8
  // whatever the system's narrow encoding is.
  const std::string name = rootPrefix_.substr(0, rootPrefix_.size() - 1);
  return temp / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

GameFolder::Tree GameFolder::Snapshot() const {
  namespace fs = std::filesystem;
  Tree tree;
  const fs::path root = RootPath();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    // generic_string gives '/' on every system, so the keys are the same everywhere and fit Read.
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (name == "Tool") {
      // Has to be called before the loop's increment, which would otherwise step into the folder.
      // The comparison is with the whole relative path, so a "data/Tool" is still walked.
      it.disable_recursion_pending();
      continue;
    }
    // Folders get no entry of their own, so an empty one does not show in the tree.
    if (it->is_regular_file()) tree[name] = Read(name);
  }
  return tree;
}

std::string GameFolder::SystemToolPath() const { return SystemPathFromNative(ToolPath()); }

void GameFolder::EnterTool() const {
  // A failure is only printed, and the test then goes on in the directory it was in.
  if (::chdir(ToolPath().c_str()) != 0) std::perror("chdir");
}

void GameFolder::WritePackage(int target, const Members& members,
                              const std::vector<std::string>& listLines, CodecType codec) const {
  WritePackageFiles("", target, members, listLines, codec);
}

void GameFolder::WritePackageFiles(const std::string& folder, int target, const Members& members,
                                   const std::vector<std::string>& listLines,
                                   CodecType codec) const {
  char packageName[64];
  // The numbers are padded to four digits: target 125 gives "ManualUpdate_0124_to_0125.mup".
  std::snprintf(packageName, sizeof packageName, "ManualUpdate_%04d_to_%04d.mup", target - 1,
                target);
  const std::string prefix = folder.empty() ? "" : folder + "/";
  // The version is plain decimal text with no line end, unlike the list, where each line is closed
  // by CR LF.
  WriteTool(prefix + "ManualUpateVer.txt", std::to_string(target));
  WriteTool(prefix + "ManualUpdateFileList.txt", CrLfLines(listLines));
  // The package carries the update magic, while NamedPack without a magic makes a data pack like
  // "Patch.dat".
  WriteTool(prefix + packageName, NamedPack(members, codec, kPackMagicUpdate));
}

void GameFolder::WritePackageIn(const std::string& folder, int target, const Members& members,
                                const std::vector<std::string>& listLines) const {
  WritePackageFiles(folder, target, members, listLines, kCodecStore);
}

void GameFolder::WritePackageIn(const std::string& folder, int target,
                                const Members& members) const {
  // The list is taken from the members in their order, duplicates included; the overload with
  // listLines lets a test make list and package disagree.
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  WritePackageIn(folder, target, members, names);
}

GameFolder::Tree GameFolder::ToolTree() const {
  namespace fs = std::filesystem;
  Tree tree;
  const fs::path tool = RootPath() / "Tool";
  for (auto it = fs::recursive_directory_iterator(tool); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = fs::relative(it->path(), tool).generic_string();
    // Folders are recorded here, unlike in Snapshot, so a folder left behind empty shows up in a
    // comparison.
    tree[name] = it->is_regular_file() ? ReadTool(name) : "<folder>";
  }
  return tree;
}

void GameFolder::WritePackage(int target, const Members& members) const {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  WritePackage(target, members, names);
}
