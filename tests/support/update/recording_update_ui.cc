/*
 * Turns every call into a text appended to `events`, so a test can compare the whole sequence in
 * one go. Some arguments also go into typed fields for direct checks. The text is recorded before
 * a hook runs, so whatever the hook sets off comes after it in the list.
 */
#include "support/update/recording_update_ui.h"

void RecordingUpdateUi::SetStatus(const char* text) {
  events.push_back(std::string("status ") + text);
  statuses.emplace_back(text);
}

void RecordingUpdateUi::ShowMessage(const char* text, const char* caption, BoxIcon icon) {
  const bool information = icon == BoxIcon::kInformation;
  events.push_back(std::string(information ? "box " : "plain box ") + caption + "|" + text);
  // Plain boxes appear in `events` only, though `onBox` runs for both kinds.
  if (information) boxes.emplace_back(text);
  if (onBox) onBox(text);
}

bool RecordingUpdateUi::AskYesNo(const char* text, const char* caption) {
  events.push_back(std::string("ask ") + caption + "|" + text);
  return answerYes;
}

void RecordingUpdateUi::SetProgressRange(int newLower, int newUpper) {
  events.push_back("range " + std::to_string(newLower) + " " + std::to_string(newUpper));
  lower = newLower;
  upper = newUpper;
}

void RecordingUpdateUi::SetProgressPosition(int newPosition) {
  events.push_back("pos " + std::to_string(newPosition));
  positions.push_back(newPosition);
  position = newPosition;
}

void RecordingUpdateUi::ShowResult(bool succeeded) {
  events.emplace_back(succeeded ? "result ok" : "result failed");
}

void RecordingUpdateUi::RequestClose() {
  events.emplace_back("close");
  ++closeRequests;
  if (onClose) onClose();
}
