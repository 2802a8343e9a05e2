#include "update/package_layout.h"

#include <cstdio>

namespace {

std::string Numbered(const char* format, int32_t number) {
  char name[64];
  std::snprintf(name, sizeof name, format, number);
  return name;
}

constexpr char kPackagePrefix[] = "ManualUpdate_";
constexpr char kPackageTo[] = "_to_";
constexpr char kPackageSuffix[] = ".mup";
constexpr char kManifestPrefix[] = "Manifest_";
constexpr char kManifestSuffix[] = ".txt";

bool HasEnds(const std::string& name, const std::string& prefix, const std::string& suffix) {
  return name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The number between `prefix` and `suffix` of a name made of just those: 1 to 9 digits.
bool NumberBetween(const std::string& name, const std::string& prefix, const std::string& suffix,
                   int32_t* number) {
  if (!HasEnds(name, prefix, suffix)) return false;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 9) return false;
  int32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *number = value;
  return true;
}

}  // namespace

std::string PackageLayout::PackageName(int32_t target) {
  return kPackagePrefix + Numbered("%04d", target - 1) + kPackageTo + Numbered("%04d", target) +
         kPackageSuffix;
}

bool PackageLayout::ParsePackageName(const std::string& name, int32_t* target) {
  const size_t to = name.find(kPackageTo);
  int32_t from = 0;
  return to != std::string::npos &&
         NumberBetween(name.substr(0, to) + kPackageSuffix, kPackagePrefix, kPackageSuffix,
                       &from) &&
         NumberBetween(name.substr(to), kPackageTo, kPackageSuffix, target);
}

bool PackageLayout::IsPackageFileName(const std::string& name) {
  return name == kVersionFile || name == kFileList ||
         (name.rfind(kPackagePrefix, 0) == 0 && name.size() > sizeof kPackageSuffix - 1 &&
          name.compare(name.size() - (sizeof kPackageSuffix - 1), sizeof kPackageSuffix - 1,
                       kPackageSuffix) == 0);
}

std::string PackageLayout::ListMember(const char* stage, int32_t target) {
  return std::string(stage) + Numbered("_%04d.pls", target);
}

std::string PackageLayout::DataMember(const char* stage, int32_t target) {
  return std::string(stage) + Numbered("_%04d.dat", target);
}

std::string PackageLayout::Manifest(int32_t target) {
  return kManifestPrefix + Numbered("%04d", target) + kManifestSuffix;
}

bool PackageLayout::ParseManifest(const std::string& name, int32_t* target) {
  return NumberBetween(name, kManifestPrefix, kManifestSuffix, target);
}
