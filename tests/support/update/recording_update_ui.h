#pragma once
#include <functional>
#include <string>
#include <vector>

#include "update/update_ui.h"

// An UpdateUi that records every call in order and keeps the bar's last range and position. Message
// boxes return at once (after the optional hook); the close request runs its hook, as the close
// guard would run on the user-interface thread.
class RecordingUpdateUi final : public UpdateUi {
 public:
  void SetStatus(const char* text) override;
  void ShowMessage(const char* text, const char* caption, BoxIcon icon) override;
  // Recorded as "ask <caption>|<text>", answered with `answerYes`.
  bool AskYesNo(const char* text, const char* caption) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void ShowResult(bool succeeded) override;
  void RequestClose() override;

  // Every call, as "status <text>", "box <caption>|<text>", "plain box <caption>|<text>" (no
  // icon), "ask <caption>|<text>", "range <lower> <upper>", "pos <n>", "result ok", "result
  // failed", "close".
  std::vector<std::string> events;
  std::vector<std::string> statuses;
  std::vector<std::string> boxes;  // the texts of the information boxes
  std::vector<int> positions;      // every position set, in order
  int closeRequests = 0;
  int position = 0;
  int lower = 0;
  int upper = 100;
  bool answerYes = false;
  std::function<void()> onClose;
  std::function<void(const std::string&)> onBox;
};
