#pragma once

// The dialog program: one main dialog, shown modally until it ends; then the process ends. The
// start-up guard is process-wide and holds the single-instance lock until the process ends.
class ToolApp {
 public:
  ToolApp() = default;
  ToolApp(const ToolApp&) = delete;
  ToolApp& operator=(const ToolApp&) = delete;

  // Runs the tool in the current directory, the tool's folder. Always false: there is no message
  // loop after the dialog, the process ends. May end the process itself (see
  // MainDialog::workerAbandoned).
  bool InitInstance();
  // The process's exit status once InitInstance has returned.
  int exitStatus() const { return exitStatus_; }

 private:
  int exitStatus_ = 0;
};
