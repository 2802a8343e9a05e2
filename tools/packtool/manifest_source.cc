/*
 * Finds one manifest from a command-line argument and parses it. A folder is scanned for manifest
 * files and packages, a manifest file winning over packages; anything else that exists is taken
 * for a package. Both routes get the version from a file name, bring the text into memory and end
 * in Parse, which holds the text against that version.
 */
#include "manifest_source.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "pack/pack_file.h"
#include "platform/env.h"
#include "tool_paths.h"
#include "update/manifest_member.h"
#include "update/package_layout.h"

namespace {

namespace fs = std::filesystem;

// Command-line paths are UTF-8 on every system (see NativeArguments); the library's narrow paths
// would use the ANSI code page on Windows.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// A Manifest_0012.txt whose text says version 13 is refused here. The message names a line only
// when Read has set one, 0 standing for none. On a version mismatch *manifest has already been
// read into, so it may be used only after true.
bool Parse(const std::string& text, int32_t version, const std::string& source,
           UpdateManifest* manifest, std::string* error) {
  size_t line = 0;
  const UpdateManifest::ReadResult result = manifest->Read(text.data(), text.size(), &line);
  if (result != UpdateManifest::ReadResult::kOk) {
    *error = source + (line > 0 ? ", line " + std::to_string(line) : "") + ": " +
             UpdateManifest::Describe(result);
    return false;
  }
  if (manifest->version() != version) {
    *error = source + " is for version " + std::to_string(manifest->version());
    return false;
  }
  return true;
}

// The version has to come from the package's name, since it forms the name of the member to look
// for: ManualUpdate_0011_to_0012.mup gives 12 and so Manifest_0012.txt.
bool ReadFromPackage(const std::string& packageArg, UpdateManifest* manifest, std::string* source,
                     std::string* error) {
  const std::string fileName = Utf8Of(PathOf(packageArg).filename());
  int32_t target = 0;
  if (!PackageLayout::ParsePackageName(fileName, &target)) {
    *error = packageArg + ": not named ManualUpdate_NNNN_to_MMMM.mup, so its version is unknown";
    return false;
  }
  const std::string member = PackageLayout::Manifest(target);
  *source = fileName + ", member " + member;
  std::string libraryName;
  if (!ToLibraryName(packageArg, &libraryName, error)) return false;
  PackFile pack;
  if (!pack.Open(libraryName.c_str())) {
    *error = packageArg + ": cannot be opened as a pack";
    return false;
  }
  std::string text;
  switch (ReadManifestMember(pack, target, &text)) {
    case ManifestMember::kAbsent:
      *error = packageArg + ": has no " + member + " (made with --no-manifest?)";
      return false;
    case ManifestMember::kTooLarge:
      *error = *source + ": " + UpdateManifest::Describe(UpdateManifest::ReadResult::kTooLarge);
      return false;
    case ManifestMember::kUnreadable:
      *error = *source + ": the member cannot be read or decoded in full";
      return false;
    case ManifestMember::kRead:
      break;
  }
  return Parse(text, target, *source, manifest, error);
}

bool ReadFile(const std::string& folderArg, const std::string& fileName, std::string* text,
              std::string* error) {
  std::string libraryName;
  if (!ToLibraryNameBelow(folderArg, fileName, &libraryName, error)) return false;
  std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(SystemPath(libraryName).c_str());
  if (file == nullptr) {
    *error = fileName + ": cannot open the file";
    return false;
  }
  // One byte past the limit tells a text that is too long.
  std::vector<char> chunk(1 << 16);
  // The size is tested before each read, so the text passes the limit by at most one chunk of
  // 65536 bytes, however long the file is.
  for (int32_t got; text->size() <= UpdateManifest::kMaxTextBytes &&
                    (got = file->Read(chunk.data(), static_cast<int32_t>(chunk.size()))) > 0;)
    text->append(chunk.data(), static_cast<size_t>(got));
  return true;
}

}  // namespace

bool LoadManifest(const std::string& arg, UpdateManifest* manifest, std::string* source,
                  std::string* error) {
  std::error_code failure;
  const fs::path path = PathOf(arg);
  // With the error_code forms nothing is thrown: a path that cannot be examined counts as no
  // folder and then as not existing.
  if (!fs::is_directory(path, failure)) {
    if (!fs::exists(path, failure)) {
      *error = arg + ": no such file or folder";
      return false;
    }
    return ReadFromPackage(arg, manifest, source, error);
  }
  std::vector<std::string> manifests;
  std::vector<std::string> packages;
  // increment reports an error in the code where ++ would throw. An error ends the loop too, so
  // the code is tested after it before the lists are used.
  for (fs::directory_iterator it(path, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = Utf8Of(it->path().filename());
    int32_t number = 0;
    // Only the form of the name matters here; number is dropped, and the version is parsed again
    // from the one name chosen.
    if (PackageLayout::ParseManifest(name, &number)) manifests.push_back(name);
    if (PackageLayout::ParsePackageName(name, &number)) packages.push_back(name);
  }
  if (failure) {
    *error = arg + ": cannot read the folder: " + failure.message();
    return false;
  }
  // Packages count only when there is no manifest file. Two names in the chosen list are refused,
  // because the order of a directory walk is unspecified: one manifest beside three packages is
  // fine, two packages alone are not.
  const std::vector<std::string>& found = manifests.empty() ? packages : manifests;
  if (found.empty()) {
    *error = arg + ": holds no Manifest_NNNN.txt and no update package";
    return false;
  }
  if (found.size() > 1) {
    *error = arg + ": holds " + found[0] + " and " + found[1] + "; name the package to read";
    return false;
  }
  if (manifests.empty()) return ReadFromPackage(Utf8Of(path / found[0]), manifest, source, error);
  int32_t version = 0;
  // The result needs no test: the name came into the list by passing this same parser.
  PackageLayout::ParseManifest(found[0], &version);
  *source = found[0];
  std::string text;
  return ReadFile(arg, found[0], &text, error) && Parse(text, version, *source, manifest, error);
}
