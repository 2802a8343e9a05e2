#pragma once

// The dialog program `Mendwell.exe`: one dialog, shown modally until it ends; then the process
// ends.
class WindowsApp {
 public:
  WindowsApp() = default;
  WindowsApp(const WindowsApp&) = delete;
  WindowsApp& operator=(const WindowsApp&) = delete;

  // Runs the tool in the current directory, the tool's folder; answers the process's exit status.
  // May end the process itself (see UpdateSession::End).
  int Run();
};
