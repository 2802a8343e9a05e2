#pragma once
#include <string>

// Whether this account may write a place of the game, asked of the platform (Env::MayCreateIn,
// Env::MayReplace) so that the question changes nothing: no test file that a failing disk or a
// killed process could leave behind in the game. The update's pre-flight and the journal's
// roll-back ask alike. A yes is no promise (a full disk still fails a write); a no is the
// system's refusal.
class WriteAccess {
 public:
  // True when new files may be made in the folder `folder` (a full path).
  static bool MayCreateIn(const std::string& folder);
  // True when a new file may be made beside the full path `path`, in its folder.
  static bool MayCreateBeside(const std::string& path);
  // True when the existing file `path` may be replaced; true for a name with no plain file.
  static bool MayReplace(const std::string& path);
};
