#pragma once
#include <cstdint>

// One version key of "Server.Ini", section "Environment".
enum class VersionKind : int32_t {
  kVersion = 0,  // "Update Version"
  kRootVer = 1,  // "Update RootVer"
  kToolVer = 2,  // "Update ToolVer"
  kAppeVer = 3,  // "Update AppeVer"
};

// One key to write, with its value; values of 0 and below are not written.
struct VersionWrite {
  VersionKind kind;
  int32_t value;
};
