#pragma once
#include <string>
#include <vector>

#include "update/package_folder.h"

class TextListReader;

// The member list of a package ("ManualUpdateFileList.txt"): the names of the members the package
// pack brings, one a line, up to the first empty line and at most kMaxMembers of them.
class MemberList {
 public:
  static constexpr int kMaxMembers = 5;

  // Reads the names from an open list. A name that would leave the package's folder (by its name
  // or through a linked folder), or reach the journal folder of an earlier version, ends the
  // reading: false with *refused naming it. The names before it are in *names.
  static bool Read(TextListReader* list, const PackageFolder& package,
                   std::vector<std::string>* names, std::string* refused);
};
