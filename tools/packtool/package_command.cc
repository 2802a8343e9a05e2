// packtool package: the offline update package (version file, member list and the package pack)
// that brings an installed game tree to the next one.
#include <cstdio>
#include <map>

#include "base/disk_file.h"
#include "base/paths.h"
#include "codec_names.h"
#include "commands.h"
#include "game_diff.h"
#include "game_tree.h"
#include "game_versions.h"
#include "names_file.h"
#include "package_check.h"
#include "package_manifest.h"
#include "platform/text_encoding.h"
#include "root_list_plan.h"
#include "tool_paths.h"
#include "update/package_layout.h"
#include "update/update_manifest.h"

namespace {

// The number of names or keys a warning shows before "..." takes the place of the rest.
constexpr size_t kListedLimit = 20;

// The last line ends in CR LF too, and an empty list gives an empty text.
std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Takes GBK names and gives UTF-8 for the terminal: of 25 names it shows the first 20, then ",
// ...".
std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < kListedLimit; ++i)
    text += (i ? ", " : "") + GbkToUtf8(names[i].c_str());
  if (names.size() > kListedLimit) text += ", ...";
  return text;
}

// A short write counts as a failure, and so does a failed flush. The length goes through int32_t,
// which suits the small text files written here.
bool WriteFile(const std::string& libraryName, const std::string& bytes) {
  DiskFile file;
  const auto n = static_cast<int32_t>(bytes.size());
  return file.Create(libraryName.c_str()) && file.Write(bytes.data(), n) == n && file.Flush();
}

// What the update cannot do is said, never dropped: warnings for what it leaves behind (the game
// runs with files and entries it no longer uses), nothing else gets this far.
void WarnAboutLeftovers(const GameDiff& diff, const GameTree& oldTree, const GameTree& newTree) {
  // None of these warnings stops the run; they come out before the package is planned, so they are
  // seen even if planning then fails.
  const RootFileDiff& roots = diff.roots();
  if (!roots.removed.empty())
    PrintWarning(std::to_string(roots.removed.size()) +
                 " root files of OLD are gone from NEW; the update cannot delete them: " +
                 NameList(roots.removed));
  if (diff.oldHasPack() && !diff.newHasPack())
    PrintWarning("NEW has no Patch.dat; the update cannot delete OLD's");
  if (!diff.entries().removed.empty())
    PrintWarning(std::to_string(diff.entries().removed.size()) +
                 " entries of OLD's Patch.dat are gone from NEW's; the merge cannot delete them "
                 "(keys " +
                 KeyListText(diff.entries().removed, kListedLimit) + ")");
  if (diff.newHasPack() && diff.oldCodec() != diff.newCodec())
    PrintWarning(std::string("NEW's Patch.dat is packed with ") + CodecNameOf(diff.newCodec()) +
                 ", OLD's with " + CodecNameOf(diff.oldCodec()) +
                 "; the merge keeps OLD's codec, the changed entries are packed with it");
  for (const char* ini : {PackageLayout::kServerIni, PackageLayout::kUpdateIni}) {
    const std::vector<std::string> keys =
        OtherIniDifferences(oldTree, newTree, ini, ini == PackageLayout::kServerIni);
    if (!keys.empty())
      PrintWarning(std::string(ini) + " differs beyond the version keys, which the update " +
                   "cannot carry: " + NameList(keys));
  }
}

// A package member must be shorter than a pack entry may be.
bool FitsAsMember(const std::string& member, const std::string& image) {
  // The bound is exclusive: an image of exactly kPackMaxEntryLength bytes is refused.
  if (image.size() < kPackMaxEntryLength) return true;
  PrintError(member, std::to_string(image.size()) +
                         " bytes; a package member must stay below 64 MiB (67108864 bytes)");
  return false;
}

// The names of a names file by their keys, as the manifest takes them.
bool LoadEntryNames(const std::string& namesFile, std::map<uint32_t, std::string>* names) {
  std::vector<std::string> lines;
  std::string error;
  // An empty namesFile means that none was given: no names are loaded and the result is still
  // true.
  if (!namesFile.empty() && !LoadNamesFile(namesFile, &lines, &error)) {
    PrintError(namesFile, error);
    return false;
  }
  // emplace keeps what is there, so when two lines give the same key the first name stays.
  for (const std::string& line : lines) names->emplace(UpdateManifest::KeyOfName(line), line);
  return true;
}

}  // namespace

// The work is ordered so that the output folder is touched last: trees, versions, comparison and
// plan are settled first, and the members are put together before the folder is made. A failure up
// to that point leaves an earlier package in the folder as it was.
int RunPackage(const PackageOptions& options) {
  CodecType codec = 0;
  // An unknown codec is a mistake in the command line and gets kExitUsage; the failures after it
  // give kExitFailure.
  if (!CodecTypeFromName(options.codec, &codec)) {
    PrintError(options.codec, "unknown codec (store, zlib, lzo or lha)");
    return kExitUsage;
  }
  std::map<uint32_t, std::string> entryNames;
  // Loaded before the trees, so that a bad names file is reported without waiting for them.
  if (!LoadEntryNames(options.namesFile, &entryNames)) return kExitFailure;
  std::string error;
  GameTree oldTree;
  GameTree newTree;
  if (!oldTree.Load(options.oldGame, options.toolFolders, &error)) {
    PrintError(options.oldGame, error);
    return kExitFailure;
  }
  if (!newTree.Load(options.newGame, options.toolFolders, &error)) {
    PrintError(options.newGame, error);
    return kExitFailure;
  }
  InstalledVersions oldVersions;
  InstalledVersions newVersions;
  if (!oldVersions.Load(oldTree, &error)) {
    PrintError(options.oldGame, error);
    return kExitFailure;
  }
  if (!newVersions.Load(newTree, &error)) {
    PrintError(options.newGame, error);
    return kExitFailure;
  }
  // A package is exactly one step: from version 41 only 42 is accepted, while 41, 40 and 43 are
  // refused.
  if (newVersions.version != oldVersions.version + 1) {
    PrintError(options.newGame, "\"Update Version\" is " + std::to_string(newVersions.version) +
                                    "; a package leads from OLD's " +
                                    std::to_string(oldVersions.version) + " to " +
                                    std::to_string(oldVersions.version + 1));
    return kExitFailure;
  }

  GameDiff diff;
  // Besides finding the differences, this gathers NEW's new and changed pack entries in
  // diff.update(), from which the patch data is built below, so diff has to live until then.
  if (!diff.Compare(oldTree, newTree, true, &error)) {
    PrintError("package", error);
    return kExitFailure;
  }
  WarnAboutLeftovers(diff, oldTree, newTree);
  RootListPlan roots;
  std::vector<std::string> problems;
  // Unlike the leftovers above, these problems are fatal. Make returns them as a list, so all it
  // found are printed before the run ends.
  if (!roots.Make(diff.roots(), oldTree, newTree, oldVersions, newVersions, &problems)) {
    for (const std::string& problem : problems) PrintError("package", problem);
    PrintError("package", "no package written: the update could not turn OLD into NEW");
    return kExitFailure;
  }

  const int target = newVersions.version;
  const std::string rootList = PackageLayout::ListMember(PackageLayout::kRootMembers, target);
  const std::string rootData = PackageLayout::DataMember(PackageLayout::kRootMembers, target);
  const std::string patchList = PackageLayout::ListMember(PackageLayout::kPatchMembers, target);
  const std::string patchData = PackageLayout::DataMember(PackageLayout::kPatchMembers, target);
  // The package's own entries go unpacked: its two packs are packed already (the root files with
  // the chosen codec, the data-pack entries with the game's), and packing them again would only
  // cost time.
  PackWriter package(kCodecStore, kPackMagicUpdate);
  std::vector<std::string> members;
  // A list and its data go in together or not at all, and `members` names just the pairs that went
  // in. With changes in the data pack alone, the package holds no root members.
  if (!roots.names.empty()) {
    PackWriter rootPack(codec, kPackMagicData);
    // The content comes from NEW. at() throws for a name the tree does not have, so the plan may
    // list only files of NEW.
    for (const std::string& name : roots.names)
      rootPack.AddDiskFile(name, newTree.files().at(name).libraryName);
    std::string image = rootPack.Build(&error);
    // Build signals failure by an empty image, with the cause in error; the patch data below
    // follows the same rule.
    if (image.empty()) {
      PrintError(rootData, error);
      return kExitFailure;
    }
    if (!FitsAsMember(rootData, image)) return kExitFailure;
    package.AddBytes(rootList, CrLfLines(roots.names));
    package.AddBytes(rootData, std::move(image));
    members.insert(members.end(), {rootList, rootData});
  }
  const PackEntryDiff& entries = diff.entries();
  // New keys come first, then changed ones. The same vector feeds the key list member and the
  // manifest, so the two agree on what the package carries.
  std::vector<uint32_t> keys = entries.added;
  keys.insert(keys.end(), entries.changed.begin(), entries.changed.end());
  if (!keys.empty()) {
    std::string image = diff.update()->Build(&error);
    if (image.empty()) {
      PrintError(patchData, error);
      return kExitFailure;
    }
    if (!FitsAsMember(patchData, image)) return kExitFailure;
    // The update job only looks for this member; it lists the keys for the publisher.
    std::vector<std::string> keyLines;
    // With one key and a limit of 1, KeyListText gives just the eight hex digits, without "...".
    for (const uint32_t key : keys) keyLines.push_back(KeyListText({key}, 1));
    package.AddBytes(patchList, CrLfLines(keyLines));
    package.AddBytes(patchData, std::move(image));
    members.insert(members.end(), {patchList, patchData});
  }
  // Not a listed member: the update job leaves it in the package.
  if (options.manifest) {
    std::string text;
    // Takes its data from NEW but is given only the names and keys this package carries; files
    // that did not change are not passed in unless the plan lists them.
    if (!BuildPackageManifest(newTree, target, roots.names, keys, entryNames, &text, &error)) {
      PrintError(PackageLayout::Manifest(target), error);
      return kExitFailure;
    }
    package.AddBytes(PackageLayout::Manifest(target), std::move(text));
  }

  std::string folder;
  if (!ToLibraryName(options.outputFolder, &folder, &error)) {
    PrintError(options.outputFolder, error);
    return kExitFailure;
  }
  // The result is not looked at here: if the folder cannot be made, the write below fails and
  // reports it.
  MakeFolders(folder.c_str());
  const std::string packageName = PackageLayout::PackageName(target);
  // The pack is written before the two text files, so a failure here leaves an earlier member list
  // and version file untouched.
  if (!package.Write((folder + "\\" + packageName).c_str(), &error)) {
    PrintError(packageName, error);
    return kExitFailure;
  }
  // The version file comes last, and || skips it when the member list fails, so it does not
  // announce a version whose pack or list could not be written.
  if (!WriteFile(folder + "\\" + PackageLayout::kFileList, CrLfLines(members)) ||
      !WriteFile(folder + "\\" + PackageLayout::kVersionFile, std::to_string(target) + "\r\n")) {
    PrintError(options.outputFolder, "cannot write the version file or the member list");
    return kExitFailure;
  }
  // The total of root files comes from the plan, the figures in brackets from the comparison, so
  // they need not add up; files that the plan lists unchanged are named further down.
  std::printf(
      "%s: %zu root files (%zu new, %zu changed), %zu Patch.dat entries (%zu new, %zu "
      "changed)\n",
      packageName.c_str(), roots.names.size(), diff.roots().added.size(),
      diff.roots().changed.size(), entries.added.size() + entries.changed.size(),
      entries.added.size(), entries.changed.size());
  if (options.manifest)
    std::printf("%s: the manifest of %zu root files and %zu entries\n",
                PackageLayout::Manifest(target).c_str(), roots.names.size(), keys.size());
  for (const std::string& carrier : roots.carriers)
    std::printf("listed unchanged to raise its version key: %s\n",
                GbkToUtf8(carrier.c_str()).c_str());
  if (!options.check) return kExitSuccess;
  // Needs the finished output folder, as it copies the package from there. If the check fails the
  // package stays in place, and the exit code and the printed differences tell of it.
  return CheckPackage(options, newTree, newVersions);
}
