#pragma once
#include <cstdint>
#include <string>

class IniFile;

// One version key of "Server.Ini", in the order of GameVersions::kKeys.
enum class VersionKind : int32_t { kVersion, kAppeVer, kToolVer, kRootVer };

// The four version numbers of a game as the section "Environment" of its "Server.Ini" holds
// them, in the order the update writes them. -1 is a number not known; only numbers above 0 are
// written. An update's journal can record the versions it writes in this form.
struct GameVersions {
  int32_t version = -1;  // "Update Version"
  int32_t appeVer = -1;  // "Update AppeVer"
  int32_t toolVer = -1;  // "Update ToolVer"
  int32_t rootVer = -1;  // "Update RootVer"

  struct Key {
    VersionKind kind;
    const char* name;
    int32_t GameVersions::*field;
  };
  static constexpr const char* kSection = "Environment";
  static constexpr int kKeyCount = 4;
  // Every key, in the order of the fields.
  static const Key kKeys[kKeyCount];
  static const Key& KeyOf(VersionKind kind);

  int32_t& operator[](VersionKind kind) { return this->*KeyOf(kind).field; }
  int32_t operator[](VersionKind kind) const { return this->*KeyOf(kind).field; }

  // Reads all four: false when one is missing or -1, *missing (when given) naming the first.
  bool Read(const IniFile& server, const char** missing = nullptr);
  // Sets every number above 0, in the order of the keys.
  void WriteRaised(IniFile* server) const;

  // The key the update raises to its target when it installs a root file of this name (compared
  // byte for byte): "Run.dad" AppeVer, the updater `updateApp` ToolVer, any other RootVer.
  static VersionKind RaisedBy(const std::string& rootName, const std::string& updateApp);
  static constexpr const char* kAppeFile = "Run.dad";

  // The updater's name: key "UpdateApp" of section "Config" in "Update.Ini", at most
  // kUpdaterNameSize - 1 bytes; empty when it names none.
  static constexpr int kUpdaterNameSize = 260;
  static std::string ReadUpdaterName(const IniFile& update);
};
