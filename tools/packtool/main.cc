// packtool: lists, extracts, creates, verifies, merges and compacts packs, shows entry keys, builds
// the offline update package between two game trees and checks a game against a package.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "codec/codec_ini_packer.h"
#include "commands.h"
#include "platform/native_names.h"
#include "tool_paths.h"

// Messages go to stderr, so the listings on standard output can be piped. The subject is the file,
// name or command at fault, as in "packtool: create: give either ...".
void PrintError(const std::string& subject, const std::string& cause) {
  std::fprintf(stderr, "packtool: %s: %s\n", subject.c_str(), cause.c_str());
}

// A warning has no effect on the exit code.
void PrintWarning(const std::string& text) {
  std::fprintf(stderr, "packtool: warning: %s\n", text.c_str());
}

namespace {

// The help of the commands that walk folder trees.
std::string LinksSkipped(const std::string& folders) {
  // Serves as the footer of "create" and "package"; `folders` is the argument's name as the usage
  // text shows it.
  return "Links below " + folders +
         ", to files and to folders alike, are skipped with a warning naming them,\n"
         "as is anything that is neither a file nor a folder (a FIFO, a device).";
}

}  // namespace

int main(int argc, char** argv) {
  InstallCodecIniPacker();
  std::vector<std::string> arguments = NativeArguments(argc, argv);
  std::vector<char*> nativeArgv;
  for (std::string& argument : arguments) nativeArgv.push_back(argument.data());
  nativeArgv.push_back(nullptr);
  CLI::App app{"Lists, extracts, creates, verifies and merges pack files; builds update packages."};
  app.require_subcommand(1);
  // Options are written the same everywhere; "/name" is a name, also on Windows.
  app.allow_windows_style_options(false);

  ListOptions list;
  CLI::App* listCommand = app.add_subcommand("list", "One line per entry of a pack, and a summary");
  listCommand->add_option("PACK", list.pack, "The pack file")->required();
  listCommand->add_option("--names", list.namesFile, "A file of entry names, one per line");

  ExtractOptions extract;
  CLI::App* extractCommand =
      app.add_subcommand("extract", "Writes named entries, decoded, to files");
  extractCommand->add_option("PACK", extract.pack, "The pack file")->required();
  extractCommand->add_option("NAME", extract.names, "Entry names, '\\' or '/' separated");
  extractCommand->add_option("--names", extract.namesFile, "A file of entry names to extract");
  extractCommand->add_option("-o,--output", extract.outputFolder, "The output folder (default .)");

  CreateOptions create;
  CLI::App* createCommand =
      app.add_subcommand("create", "Builds a pack from a folder or a names file");
  createCommand->add_option("PACK", create.pack, "The pack file to write")->required();
  createCommand->add_option("--codec", create.codec, "store, zlib, lzo or lha")->required();
  createCommand->add_option("--magic", create.magic, "DATAPACK (default) or UpdatePK");
  CLI::Option* folder =
      createCommand->add_option("FOLDER", create.folder, "Pack every file below it");
  CLI::Option* names = createCommand->add_option("--names", create.namesFile,
                                                 "A file of entry names, read from below --root");
  CLI::Option* root =
      createCommand->add_option("--root", create.root, "The folder of the named files");
  createCommand->footer(LinksSkipped("FOLDER"));
  names->needs(root);
  root->needs(names);
  folder->excludes(names);
  names->excludes(folder);

  std::string verifyPack;
  CLI::App* verifyCommand = app.add_subcommand("verify", "Decodes every block of every entry");
  verifyCommand->add_option("PACK", verifyPack, "The pack file")->required();

  MergeOptions merge;
  CLI::App* mergeCommand = app.add_subcommand("merge", "Merges an update pack into a pack");
  mergeCommand->add_option("TARGET", merge.target, "The pack to update")->required();
  mergeCommand->add_option("UPDATE", merge.update, "The update pack")->required();

  std::string compactPack;
  CLI::App* compactCommand = app.add_subcommand(
      "compact", "Rewrites a pack in the layout a merge writes, without unused bytes");
  compactCommand->add_option("PACK", compactPack, "The pack file")->required();
  compactCommand->footer(
      "Every entry stays. The layout is that of a full merge: magic UpdatePK, the index sorted\n"
      "by key, the stored forms back to back in key order; so a pack merged in place becomes\n"
      "byte for byte what the full merges give. The new pack is written beside the old one and\n"
      "takes its place only when complete.");

  PackageOptions package;
  CLI::App* packageCommand = app.add_subcommand(
      "package", "Builds the offline update package that turns OLD_GAME into NEW_GAME");
  packageCommand->add_option("OLD_GAME", package.oldGame, "The installed game's root folder")
      ->required();
  packageCommand->add_option("NEW_GAME", package.newGame, "The next version's root folder")
      ->required();
  packageCommand->add_option("--codec", package.codec,
                             "store, zlib (default), lzo or lha: the codec of the root files");
  packageCommand->add_option("-o,--output", package.outputFolder,
                             "The folder for the three package files (default .)");
  packageCommand->add_option("--tool-folder", package.toolFolders,
                             "A folder below the game roots to leave out (may be repeated); "
                             "folders holding offline-update files are always left out");
  packageCommand->add_flag("--check", package.check,
                           "Applies the package to a copy of OLD_GAME with the update job and "
                           "compares the result with NEW_GAME and with the package's manifest");
  bool noManifest = false;
  packageCommand->add_flag("--no-manifest", noManifest,
                           "Leaves out the manifest member Manifest_NNNN.txt (size and SHA-256 "
                           "of every root file and Patch.dat entry the package brings), which is "
                           "written by default");
  packageCommand->add_option("--names", package.namesFile,
                             "A file of entry names of NEW's Patch.dat, one per line, named in "
                             "the manifest beside their keys");

  packageCommand->footer(LinksSkipped("OLD_GAME and NEW_GAME"));

  VerifyUpdateOptions verifyUpdate;
  CLI::App* verifyUpdateCommand = app.add_subcommand(
      "verify-update",
      "Checks an installed game against an update package's manifest, changing nothing");
  verifyUpdateCommand->add_option("GAME_ROOT", verifyUpdate.gameRoot, "The game's root folder")
      ->required();
  verifyUpdateCommand
      ->add_option("TOOL_FOLDER_OR_MUP", verifyUpdate.update,
                   "A package file ManualUpdate_NNNN_to_MMMM.mup, whose member Manifest_MMMM.txt "
                   "is read, or a folder holding one Manifest_MMMM.txt or else one such package")
      ->required();
  verifyUpdateCommand->footer(
      "Every root file the manifest names must have its size and SHA-256, and every Patch.dat\n"
      "entry it names its decoded size and SHA-256; each mismatch is listed on stderr.\n"
      "Exit status: 0 all match, 1 a mismatch, 2 bad usage or an unreadable manifest.");

  std::vector<std::string> hashNames;
  CLI::App* hashCommand = app.add_subcommand("hash", "Shows the key of each name");
  hashCommand->add_option("NAME", hashNames, "Entry names")->required();

  // CLI11 reports parse errors by exception; this is the one place they are caught.
  try {
    app.parse(static_cast<int>(arguments.size()), nativeArgv.data());
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitSuccess : kExitUsage;
  }

  UseAbsoluteNames();
  if (*listCommand) return RunList(list);
  if (*extractCommand) {
    if (extract.names.empty() && extract.namesFile.empty()) {
      PrintError("extract", "give at least one NAME or --names FILE");
      return kExitUsage;
    }
    return RunExtract(extract);
  }
  if (*createCommand) {
    if (create.folder.empty() == create.namesFile.empty()) {
      PrintError("create", "give either FOLDER or --names FILE --root DIR");
      return kExitUsage;
    }
    return RunCreate(create);
  }
  if (*verifyCommand) return RunVerify(verifyPack);
  if (*mergeCommand) return RunMerge(merge);
  if (*compactCommand) return RunCompact(compactPack);
  if (*hashCommand) return RunHash(hashNames);
  if (*packageCommand) {
    package.manifest = !noManifest;
    return RunPackage(package);
  }
  if (*verifyUpdateCommand) return RunVerifyUpdate(verifyUpdate);
  return kExitUsage;
}
