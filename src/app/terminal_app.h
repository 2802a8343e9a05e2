#pragma once

// The terminal frontend `mendwell`: one window on the terminal, shown until it closes.
class TerminalApp {
 public:
  TerminalApp() = default;
  TerminalApp(const TerminalApp&) = delete;
  TerminalApp& operator=(const TerminalApp&) = delete;

  // Runs the tool in the current directory, the tool's folder; answers the process's exit status.
  // May end the process itself (see UpdateSession::End).
  int Run();
};
