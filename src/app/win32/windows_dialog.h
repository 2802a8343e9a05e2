#pragma once
#include <windows.h>

#include <optional>

#include "app/taskbar_button_state.h"
#include "app/update_session.h"
#include "app/win32/taskbar_button.h"
#include "update/update_ui.h"

// The dialog program's window (dialog 102): a status line above a progress bar. It carries out
// the worker's requests on the user-interface thread (the worker sends each one synchronously,
// SendMessageW, and waits until it is done) and takes every way of closing the window to the
// session's close guard. Its button on the taskbar mirrors the bar and tells the run's result,
// and flashes when the worker opens a box while the player looks elsewhere (see
// TaskbarButtonState).
class WindowsDialog final : public UpdateUi {
 public:
  explicit WindowsDialog(UpdateSession* session);
  WindowsDialog(const WindowsDialog&) = delete;
  WindowsDialog& operator=(const WindowsDialog&) = delete;

  // Shows the dialog modally and returns when it has ended.
  void DoModal();

  // UpdateUi, called by the worker on its thread.
  void SetStatus(const char* text) override;
  void ShowMessage(const char* text, const char* caption, BoxIcon icon) override;
  bool AskYesNo(const char* text, const char* caption) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void ShowResult(bool succeeded) override;
  void RequestClose() override;

 private:
  // The worker's requests, carried out by the dialog procedure.
  enum Request : UINT {
    kSetStatus = WM_APP + 1,  // lParam: GBK text
    kSetRange,                // wParam: lower, lParam: upper
    kSetPosition,             // wParam: position
    kSetResult,               // wParam: succeeded
    kBoxOpens,
    kBoxCloses,
  };

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // False when the start-up checks refused to run: the dialog ends at once.
  bool OnInitDialog();
  void AddAboutEntry();
  // The close guard, for every way of closing the window.
  void OnClose();
  bool OnSysCommand(WPARAM command);
  // Draws the icon while minimised; false when the default painting applies.
  bool OnPaint();
  bool OnRequest(UINT request, WPARAM wParam, LPARAM lParam);
  // The taskbar button: its progress once the shell has made it, and at the window's end.
  void OnTaskbarButtonCreated();
  void ShowTaskbarProgress();
  void OnDestroy();
  void OnBoxOpens();
  void OnBoxCloses();
  // The foreground window is one of this process's: the player looks at the tool.
  static bool ToolInFront();

  UpdateSession* session_;
  HICON icon_;
  HWND window_ = nullptr;
  HWND progressBar_ = nullptr;
  HWND statusLine_ = nullptr;
  // The shell's message that the window's button is there; 0 when it could not be registered.
  UINT taskbarButtonCreated_;
  TaskbarButtonState taskbarState_;
  std::optional<TaskbarButton> taskbarButton_;  // while the window exists
};
