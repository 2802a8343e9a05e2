/*
 * Puts message boxes on the terminal screen and passes window searches to the services installed
 * before.
 */
#include "app/screen_ui_services.h"

// platform_ must be read before this object is installed, or FindTopWindow would call itself.
ScreenUiServices::ScreenUiServices(TerminalScreen* screen)
    : screen_(screen), platform_(CurrentUiServices()), previous_(InstallUiServices(this)) {}

ScreenUiServices::~ScreenUiServices() { InstallUiServices(previous_); }

WindowHandle ScreenUiServices::FindTopWindow(const char* className, const char* title) {
  return platform_->FindTopWindow(className, title);
}

void ScreenUiServices::SendDebugLine(WindowHandle, const char*) {}

void ScreenUiServices::ShowMessageBox(WindowHandle, const char* text, const char* caption) {
  screen_->ShowBox(text, caption);
}
