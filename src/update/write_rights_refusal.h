#pragma once
#include <string>

#include "update/update_reporter.h"
#include "update/update_result.h"

// What the update does when WriteRightsCheck refuses, before anything has changed. Where the
// system can start the tool again with administrator rights (UiServices::ElevationOffered), the
// player is asked whether to; a Yes starts the tool's executable elevated in the tool folder, and
// that copy waits for this one to end before it takes the start-up guard and the game's lock, so
// the two never work side by side. Without the offer, after a No, or when the elevated copy did
// not start (the player refused the system's own prompt), the player is told which place may not
// be written and what to do.
class WriteRightsRefusal {
 public:
  // `deniedName` as WriteRightsCheck gives it, `toolFolder` a full path in the system's form.
  // kRestartedElevated once the elevated copy has started, kNoWriteRights after the message.
  static UpdateResult Handle(UpdateReporter* reporter, const std::string& deniedName,
                             const std::string& toolFolder);
};
