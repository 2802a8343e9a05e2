/*
 * Turns a refused write into the update's result, either a restart with more rights or a message.
 */
#include "update/write_rights_refusal.h"

#include "platform/ui_services.h"
#include "update/update_texts.h"

UpdateResult WriteRightsRefusal::Handle(UpdateReporter* reporter, const std::string& deniedName,
                                        const std::string& toolFolder) {
  const char* shown = deniedName.empty() ? update_text::kGameRootName : deniedName.c_str();
  UiServices* services = CurrentUiServices();
  if (services->ElevationOffered()) {
    // The order matters: StartElevated runs only after a Yes, and a failed start falls through to
    // the message.
    if (reporter->AskYesNo(update_text::kAskElevation, shown) &&
        services->StartElevated(toolFolder.c_str()))
      return kRestartedElevated;
  }
  reporter->ShowMessage(update_text::kNoWriteRights, shown);
  return kNoWriteRights;
}
