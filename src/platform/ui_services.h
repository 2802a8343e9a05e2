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

  // Whether this program can be started again with administrator rights: false where the system
  // has no such rights to ask for, or the process has them already.
  virtual bool ElevationOffered() { return false; }
  // Starts this program's executable again with administrator rights (the system asks the user
  // for them), in `folder`, a path in the system's form: true once the new copy has started.
  // The new copy is told the starter's process id and the folder (kAfterCopyArgument), so that
  // it can wait for the starter to end before it takes the start-up guard.
  virtual bool StartElevated(const char* /*folder*/) { return false; }
  // The arguments of a copy StartElevated started: this word, the starter's process id and the
  // folder.
  static constexpr const char* kAfterCopyArgument = "--after-copy";
};

// The services in use: the platform's default until a frontend or a test installs others.
UiServices* CurrentUiServices();
// Installs services (null restores the default); returns the previous ones.
UiServices* InstallUiServices(UiServices* services);
