#pragma once
#include <string>
#include <vector>

#include "platform/ui_services.h"

// Installs itself for its lifetime: records message boxes, debug lines and elevated starts
// instead of showing or starting them. A fake viewer window is found by AttachDebugViewer while
// `viewerPresent` is set.
class RecordingUi final : public UiServices {
 public:
  explicit RecordingUi(bool viewerPresent = false);
  ~RecordingUi() override;

  WindowHandle FindTopWindow(const char* className, const char* title) override;
  void SendDebugLine(WindowHandle viewer, const char* text) override;
  void ShowMessageBox(WindowHandle owner, const char* text, const char* caption) override;
  // The elevated restart as a system that offers it would take it: recorded, and answered with
  // `elevatedStarts`.
  bool ElevationOffered() override { return elevationOffered; }
  bool StartElevated(const char* folder) override {
    elevationRequests.emplace_back(folder != nullptr ? folder : "");
    return elevatedStarts;
  }

  std::vector<std::string> boxes;
  std::vector<WindowHandle> boxOwners;  // one per box
  std::vector<std::string> debugLines;
  bool elevationOffered = false;
  bool elevatedStarts = true;
  std::vector<std::string> elevationRequests;  // the folder of each StartElevated

 private:
  bool viewerPresent_;
  UiServices* previous_;
};
