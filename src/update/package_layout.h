#pragma once
#include <cstdint>
#include <string>

// The names of an offline update: the loose files of the package in the tool folder, the members
// of the package pack (each numbered with the target version, four digits at least) and the game
// files the update reads and writes in the game root. The update job reads packages by these
// names and packtool writes them by the same.
class PackageLayout {
 public:
  // Loose files of the tool folder.
  static constexpr const char* kVersionFile = "ManualUpateVer.txt";
  static constexpr const char* kFileList = "ManualUpdateFileList.txt";
  // Files of the game root.
  static constexpr const char* kLocalPack = "Patch.dat";
  static constexpr const char* kServerIni = "Server.Ini";
  static constexpr const char* kUpdateIni = "Update.Ini";

  // "ManualUpdate_0124_to_0125.mup" for target 125.
  static std::string PackageName(int32_t target);
  // The target of a name made as PackageName makes it (at most 9 digits a number): false for
  // any other name.
  static bool ParsePackageName(const std::string& name, int32_t* target);
  // True for the loose files an offline update brings into a tool folder: the version file, the
  // member list and any "ManualUpdate_*.mup".
  static bool IsPackageFileName(const std::string& name);
  // The two members of each installation stage: a list and a pack, "Root_0125.pls" and
  // "Root_0125.dat" for the root files of target 125, "Patch_0125.pls" and "Patch_0125.dat" for
  // the update pack merged into "Patch.dat".
  static constexpr const char* kRootMembers = "Root";
  static constexpr const char* kPatchMembers = "Patch";
  static std::string ListMember(const char* stage, int32_t target);
  static std::string DataMember(const char* stage, int32_t target);
  // The manifest, "Manifest_0125.txt": listed nowhere, found by its name.
  static std::string Manifest(int32_t target);
  // The target of a name made as Manifest makes it; false for any other name.
  static bool ParseManifest(const std::string& name, int32_t* target);
};
