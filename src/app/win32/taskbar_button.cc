/*
 * Drives one window's taskbar button through a shell interface that Connect obtains and Release
 * gives back. Until Connect succeeds, Show reports false, while flashing works without the
 * interface.
 */
#include "app/win32/taskbar_button.h"

TaskbarButton::~TaskbarButton() { Release(); }

bool TaskbarButton::Connect() {
  // Connect can run again after the shell restarts, so the earlier reference is given back first.
  Release();
  void* taskbar = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              &taskbar))) {
    return false;
  }
  taskbar_ = static_cast<ITaskbarList3*>(taskbar);
  // HrInit must succeed before the interface's other methods are used; on failure the pointer
  // returns to null.
  if (FAILED(taskbar_->HrInit())) {
    Release();
    return false;
  }
  return true;
}

bool TaskbarButton::Show(const TaskbarButtonState::Progress& progress) {
  if (taskbar_ == nullptr) return false;
  TBPFLAG state = TBPF_NOPROGRESS;
  if (progress.mode == TaskbarButtonState::Mode::kNormal) state = TBPF_NORMAL;
  if (progress.mode == TaskbarButtonState::Mode::kError) state = TBPF_ERROR;
  // The state first: a value set in the error state keeps it.
  if (FAILED(taskbar_->SetProgressState(window_, state))) return false;
  // No progress has no value to show, and setting one would bring a bar back.
  if (state == TBPF_NOPROGRESS) return true;
  return SUCCEEDED(taskbar_->SetProgressValue(window_, progress.completed, progress.total));
}

void TaskbarButton::Flash() {
  FLASHWINFO flash = {sizeof(flash), window_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
  FlashWindowEx(&flash);
}

void TaskbarButton::StopFlash() {
  FLASHWINFO flash = {sizeof(flash), window_, FLASHW_STOP, 0, 0};
  FlashWindowEx(&flash);
}

// Clearing the pointer makes a second call harmless, as when the destructor follows a failed
// Connect.
void TaskbarButton::Release() {
  if (taskbar_ == nullptr) return;
  taskbar_->Release();
  taskbar_ = nullptr;
}
