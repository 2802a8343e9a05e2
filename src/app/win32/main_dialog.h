#pragma once
#include <windows.h>

#include "app/startup_guard.h"
#include "update/update_ui.h"
#include "update/update_worker.h"

// The tool's window (dialog 102): a status line above a progress bar. It runs the start-up
// checks, starts the update worker and carries out the worker's requests on the user-interface
// thread: the worker sends each one synchronously (SendMessageW) and waits until it is done. The
// close guard refuses to close while the update proper runs.
class MainDialog final : public UpdateUi {
 public:
  static constexpr int kExitSucceeded = 0;
  static constexpr int kExitFailed = 1;
  static constexpr int kExitRefused = 2;

  // Constructing the dialog constructs the worker, which takes the current directory as the
  // tool's folder.
  explicit MainDialog(StartupGuard* guard);
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  // Shows the dialog modally and returns when it has ended.
  void DoModal();
  // 0 after a successful update, 1 after a failed one or none, 2 when the checks refused to run.
  int exitStatus() const;
  // The worker's thread was ended by force when the dialog closed, possibly in the middle of its
  // own work: the caller ends the process without running anything that might need what the
  // thread held.
  bool workerAbandoned() const { return workerAbandoned_; }

  // UpdateUi, called by the worker on its thread.
  void SetStatus(const char* text) override;
  void ShowMessage(const char* text, const char* caption, BoxIcon icon) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void RequestClose() override;

 private:
  // The worker's requests, carried out by the dialog procedure.
  enum Request : UINT {
    kSetStatus = WM_APP + 1,  // lParam: GBK text
    kSetRange,                // wParam: lower, lParam: upper
    kSetPosition,             // wParam: position
  };

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // False when the checks refused to run: the dialog ends at once.
  bool OnInitDialog();
  void AddAboutEntry();
  // The close guard, for every way of closing the window.
  void OnClose();
  bool OnSysCommand(WPARAM command);
  // Draws the icon while minimised; false when the default painting applies.
  bool OnPaint();
  bool OnRequest(UINT request, WPARAM wParam, LPARAM lParam);

  UpdateWorker worker_;
  HICON icon_;
  HWND window_ = nullptr;
  HWND progressBar_ = nullptr;
  HWND statusLine_ = nullptr;
  StartupGuard* guard_;
  bool refused_ = false;
  bool workerAbandoned_ = false;
};
