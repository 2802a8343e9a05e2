#pragma once
#include <cstdarg>

#include "base/printf_format.h"
#include "update/thread_gate.h"
#include "update/update_ui.h"

// What the update tells its user: the status line, message boxes it waits for, the progress bar
// and the final close request. It keeps the bar's range and position itself and sends a position
// only when the shown one changes. Every call to the user interface, and every sleep, passes the
// worker thread's gate: after a forced stop the worker parks there for good (see WorkerThread).
class UpdateReporter {
 public:
  static constexpr int kReportSize = 256;  // 255 bytes and a terminator

  // The gate of the thread the update runs on; it must outlive the reporter.
  explicit UpdateReporter(ThreadGate* gate) : gate_(gate) {}
  UpdateReporter(const UpdateReporter&) = delete;
  UpdateReporter& operator=(const UpdateReporter&) = delete;

  // The user interface to report to (not owned); none reports nothing.
  void SetUi(UpdateUi* ui) { ui_ = ui; }

  // Format into at most 255 bytes (control bytes escaped), then to the status line, or to a
  // message box the update waits for.
  void ShowStatus(const char* format, ...) MW_PRINTF_FORMAT(2, 3);
  void ShowMessage(const char* format, ...) MW_PRINTF_FORMAT(2, 3);
  void ShowStatusV(const char* format, va_list arguments);
  void ShowMessageV(const char* format, va_list arguments);
  void ShowBox(const char* text, const char* caption, UpdateUi::BoxIcon icon);
  // A Yes/No question the update waits for, formatted as a message box's text: true for Yes; No
  // without a user interface.
  bool AskYesNo(const char* format, ...) MW_PRINTF_FORMAT(2, 3);

  void SetRange(int lower, int upper);
  // Positions outside the range are shown at its ends.
  void SetProgress(int position);
  // The bar as it was last set.
  int Position() const;
  void Range(int* lower, int* upper) const;
  void ShowResult(bool succeeded);

  void RequestClose();
  void Sleep(int milliseconds);

 private:
  static void FormatReport(char (&shown)[kReportSize], const char* format, va_list arguments);
  void SetStatus(const char* text);

  static constexpr int kPositionUnknown = -1;
  ThreadGate* gate_;
  UpdateUi* ui_ = nullptr;
  int rangeLower_ = 0;
  int rangeUpper_ = 100;
  int position_ = kPositionUnknown;
};
