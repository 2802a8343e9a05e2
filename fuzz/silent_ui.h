#pragma once
#include "platform/ui_services.h"

// Message boxes and debug lines are expected from arbitrary input; they are dropped instead of
// shown. With `viewer` set a viewer is found, so that debug lines are formatted all the same.
class SilentUi final : public UiServices {
 public:
  explicit SilentUi(bool viewer) : viewer_(viewer) {}
  WindowHandle FindTopWindow(const char*, const char*) override { return viewer_ ? this : nullptr; }
  void SendDebugLine(WindowHandle, const char*) override {}
  void ShowMessageBox(WindowHandle, const char*, const char*) override {}

 private:
  bool viewer_;
};
