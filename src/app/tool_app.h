#pragma once

// The console program: one main dialog, shown until it closes. The start-up guard is
// process-wide and holds its lock until the process ends.
class ToolApp {
 public:
  ToolApp() = default;
  ToolApp(const ToolApp&) = delete;
  ToolApp& operator=(const ToolApp&) = delete;

  // Runs the tool in the current directory, the tool's folder; answers the process's exit status.
  // May end the process itself (see MainDialog::Result).
  int Run();
};
