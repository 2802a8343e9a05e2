#pragma once
#include <string>
#include <vector>

#include "platform/ui_services.h"

// Installs itself for its lifetime: records message boxes and debug lines instead of showing
// them. A fake viewer window is found by AttachDebugViewer while `viewerPresent` is set.
class RecordingUi final : public UiServices {
 public:
  explicit RecordingUi(bool viewerPresent = false);
  ~RecordingUi() override;

  WindowHandle FindTopWindow(const char* className, const char* title) override;
  void SendDebugLine(WindowHandle viewer, const char* text) override;
  void ShowMessageBox(WindowHandle owner, const char* text, const char* caption) override;

  std::vector<std::string> boxes;
  std::vector<WindowHandle> boxOwners;  // one per box
  std::vector<std::string> debugLines;

 private:
  bool viewerPresent_;
  UiServices* previous_;
};
