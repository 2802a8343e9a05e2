#include <windows.h>

#include <atomic>

#include "platform/interrupt_watch.h"

namespace {

// The system calls the handler on a thread of its own: that thread makes the call.
std::atomic<const std::function<void()>*> g_call{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const std::function<void()>* call = g_call.load();
  if (call == nullptr) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      (*call)();
      // Handled: the process goes on (a closed console still ends it once this returns).
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

struct InterruptWatch::State {
  std::function<void()> call;
  bool installed = false;
};

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt)
    : state_(std::make_unique<State>()) {
  state_->call = std::move(onInterrupt);
  const std::function<void()>* none = nullptr;
  if (!g_call.compare_exchange_strong(none, &state_->call)) return;
  if (!::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE)) {
    g_call.store(nullptr);
    return;
  }
  state_->installed = true;
}

InterruptWatch::~InterruptWatch() {
  if (!state_->installed) return;
  ::SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
  g_call.store(nullptr);
}

bool InterruptWatch::active() const { return state_->installed; }
