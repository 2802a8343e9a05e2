#pragma once
#include "app/terminal_screen.h"
#include "platform/ui_services.h"

// The base library's user-interface services for the console frontend: message boxes on the
// screen, windows found as the platform finds them, no debug viewer. Installs itself for its
// lifetime.
class ScreenUiServices final : public UiServices {
 public:
  explicit ScreenUiServices(TerminalScreen* screen);
  ~ScreenUiServices() override;
  ScreenUiServices(const ScreenUiServices&) = delete;
  ScreenUiServices& operator=(const ScreenUiServices&) = delete;

  WindowHandle FindTopWindow(const char* className, const char* title) override;
  void SendDebugLine(WindowHandle viewer, const char* text) override;
  void ShowMessageBox(WindowHandle owner, const char* text, const char* caption) override;

 private:
  TerminalScreen* screen_;
  UiServices* platform_;  // the services in use before: they find the windows
  UiServices* previous_;
};
