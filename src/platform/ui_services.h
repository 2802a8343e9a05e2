#pragma once

// Opaque handle of a window of the platform; null means none.
using WindowHandle = void*;

// What the base library needs of a user interface: finding a window, sending a debug line to a
// viewer window and showing a message box. The frontend installs its own; tests install one that
// records instead of blocking. Texts are GBK bytes; an implementation converts them only at the
// screen.
class UiServices {
 public:
  virtual ~UiServices() = default;
  // A top-level window by class name and title (either may be null); null when none matches.
  virtual WindowHandle FindTopWindow(const char* className, const char* title) = 0;
  // Sends one line (terminator included) to a debug viewer and waits until it is taken.
  virtual void SendDebugLine(WindowHandle viewer, const char* text) = 0;
  // A modal box with an OK button and no icon; a null caption gives the system's default.
  // Returns when the user has closed it.
  virtual void ShowMessageBox(WindowHandle owner, const char* text, const char* caption) = 0;
};

// The services in use: the platform's default until a frontend or a test installs others.
UiServices* CurrentUiServices();
// Installs services (null restores the default); returns the previous ones.
UiServices* InstallUiServices(UiServices* services);
