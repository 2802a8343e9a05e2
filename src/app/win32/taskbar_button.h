#pragma once
#include <windows.h>

#include <shobjidl.h>

#include "app/taskbar_button_state.h"

// The dialog's button on the taskbar: its progress through the shell's ITaskbarList3, its flash
// through FlashWindowEx. The interface is asked for once the shell has made the button; where the
// system has none, or the shell never says it made the button, showing progress does nothing.
class TaskbarButton {
 public:
  explicit TaskbarButton(HWND window) : window_(window) {}
  ~TaskbarButton();
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // The shell has made the window's button (again, when the shell itself started again): takes a
  // fresh interface; false when the system offers none.
  bool Connect();
  // Shows `progress` on the button: false when there is no interface or the shell refused it.
  bool Show(const TaskbarButtonState::Progress& progress);
  // Flashes the button (and the caption) until the window comes to the foreground, or Stop.
  void Flash();
  void StopFlash();

 private:
  void Release();

  HWND window_;
  ITaskbarList3* taskbar_ = nullptr;  // owned: one reference
};
