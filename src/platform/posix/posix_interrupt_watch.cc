/*
 * Turns SIGINT and SIGHUP into calls of a function on an ordinary thread, where code that is not
 * async-signal-safe may run. The constructor opens a pipe, publishes its write end for the
 * handler, installs the handlers and then starts the reading thread. The destructor takes these
 * down in the order handlers, thread, pipe.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/interrupt_watch.h"

namespace {

// The handler only writes a byte into a pipe; the watch's thread reads it and makes the call.
int g_pipeWrite = -1;
constexpr char kInterrupted = 'i';
constexpr char kStop = 's';

void OnSignal(int) {
  // The write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  if (g_pipeWrite >= 0) {
    ssize_t ignored = ::write(g_pipeWrite, &kInterrupted, 1);
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

// Ctrl-C, and the hang-up of the terminal.
constexpr int kSignals[] = {SIGINT, SIGHUP};

struct InterruptWatch::State {
  int pipe[2] = {-1, -1};
  struct sigaction previous[2] = {};
  bool installed = false;
  std::thread thread;
};

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt)
    : state_(std::make_unique<State>()) {
  // The handler finds its pipe through one global, so a second watch beside an active one stays
  // inactive.
  if (g_pipeWrite >= 0 || ::pipe2(state_->pipe, O_CLOEXEC) != 0) return;
  g_pipeWrite = state_->pipe[1];
  struct sigaction action = {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads of the console go on after an interrupt
  for (int i = 0; i < 2; ++i) {
    if (::sigaction(kSignals[i], &action, &state_->previous[i]) != 0) {
      // Puts back just the signals already changed: a failure at i = 1 restores SIGINT alone.
      for (int j = 0; j < i; ++j) ::sigaction(kSignals[j], &state_->previous[j], nullptr);
      g_pipeWrite = -1;
      return;
    }
  }
  state_->installed = true;
  const int readEnd = state_->pipe[0];
  state_->thread = std::thread([readEnd, call = std::move(onInterrupt)] {
    for (;;) {
      char byte = 0;
      ssize_t n = ::read(readEnd, &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == kStop) return;
      call();
    }
  });
}

InterruptWatch::~InterruptWatch() {
  if (state_->installed) {
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &state_->previous[i], nullptr);
    g_pipeWrite = -1;
    // The pipe keeps order, so interrupts written earlier still reach the call before the thread
    // sees this byte.
    ssize_t ignored = ::write(state_->pipe[1], &kStop, 1);
    (void)ignored;
    if (state_->thread.joinable()) state_->thread.join();
  }
  for (int fd : state_->pipe) {
    if (fd >= 0) ::close(fd);
  }
}

bool InterruptWatch::active() const { return state_->installed; }
