/*
 * Queries the standard streams, consumes waiting input and ends the process through direct system
 * calls.
 */
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

// With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of killing the process.
void KeepRunningWithoutReader() { ::signal(SIGPIPE, SIG_IGN); }

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int ConsoleColumns() {
  struct winsize size;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Gives 1 once input was consumed, 0 on timeout or a signal during the wait, -1 on end of input or
// error.
int TakeInputLine(int timeoutMs) {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  int ready = ::poll(&input, 1, timeoutMs);
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  // A terminal hands over one line per read; anything else is read up to its next line feed.
  char buffer[256];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    if (buffer[n - 1] == '\n' || ::isatty(STDIN_FILENO) == 1) return 1;
  }
}

void EndProcessNow(int status) {
  // _Exit skips atexit handlers and static destructors, so buffered output is flushed first.
  std::fflush(nullptr);
  std::_Exit(status);
}
