// packtool verify-update: checks an installed game against the manifest of an update package,
// changing nothing.
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "manifest_report.h"
#include "manifest_source.h"

int RunVerifyUpdate(const VerifyUpdateOptions& options) {
  std::error_code failure;
  const std::string& root = options.gameRoot;
  if (!std::filesystem::is_directory(std::u8string(root.begin(), root.end()), failure)) {
    PrintError(root, "not a folder");
    return kExitUsage;
  }
  UpdateManifest manifest;
  std::string source;
  std::string error;
  if (!LoadManifest(options.update, &manifest, &source, &error)) {
    PrintError("verify-update", error);
    return kExitUsage;
  }
  const int mismatches = ReportManifestMismatches(
      root, manifest, [](const std::string& text) { PrintError("verify-update", text); }, &error);
  if (mismatches < 0) {
    PrintError(root, error);
    return kExitUsage;
  }
  std::printf("%s: %zu root files and %zu Patch.dat entries checked; mismatches: %d\n",
              source.c_str(), manifest.rootFiles().size(), manifest.entries().size(), mismatches);
  return mismatches == 0 ? kExitSuccess : kExitFailure;
}
