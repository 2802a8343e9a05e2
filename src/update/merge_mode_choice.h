#pragma once
#include <cstdint>

#include "pack/in_place_plan.h"

class IniFile;

// How the data pack is merged: the full rewrite (a new "Patch.dat" beside the old one, the
// default: it gives the bytes of the game's own merge), the merge in place (new stored forms
// appended, header and index rewritten where they stand), or neither for want of room.
//
// The merge goes in place when the game asks for it in "Update.Ini" (key kIniKey of section
// [Config] set to 1; the game's own tools ignore keys they do not know), or when the disk lacks
// room for the full rewrite but has it for the appended bytes and the saved region. It never
// does on a "Patch.dat" with other names (or whose names the system will not count: they would
// change with it, and no link to the old file is kept), when the appended data would start at
// 2 GiB or beyond (the readers' offset limit), or when more than a quarter of the merged file
// would be unused bytes: the full rewrite then runs, which also removes the gaps.
class MergeModeChoice {
 public:
  static constexpr const char* kIniSection = "Config";
  static constexpr const char* kIniKey = "MergeInPlace";

  enum class Mode { kFullRewrite, kInPlace, kNoRoom };

  struct Inputs {
    int64_t freeSpace = -1;        // on the game's volume; -1 when the system will not tell
    int64_t fullRewriteBytes = 0;  // the room the full rewrite needs
    int64_t inPlaceBytes = 0;      // the room in place needs: appended bytes and saved region
    int32_t linkCount = -1;        // names of "Patch.dat"; -1 when the system will not tell
    bool asked = false;            // the game's "Update.Ini" asks for the merge in place
    int64_t dataStart = -1;        // where the appended data starts; -1 without a plan
    int64_t unusedBytes = 0;       // unused bytes of the file after a merge in place
    int64_t newLength = 0;         // its length after a merge in place
  };

  // The inputs for a merge whose in-place plan is `plan` (`planned` false when PlanInPlace
  // refused: then it cannot go in place). In place needs room for what the file grows by and for
  // the saved region, besides `extraBytes` (the root files and the margin, which both ways need);
  // the full rewrite `fullRewriteBytes`, all included.
  static Inputs FromPlan(const InPlacePlan& plan, bool planned, int64_t freeSpace,
                         int64_t fullRewriteBytes, int64_t extraBytes, bool asked);
  static Mode Choose(const Inputs& inputs);
  // True when the merge in place is allowed at all (the link, offset and waste limits).
  static bool InPlaceAllowed(const Inputs& inputs);
  // Whether "Update.Ini" asks for the merge in place: kIniKey of [Config] is 1.
  static bool AskedBy(const IniFile& update);
};
