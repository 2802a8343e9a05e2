#pragma once
#include <functional>
#include <memory>

// Turns the user's interrupt (Ctrl-C), and the loss of the terminal the program runs in, into a
// call on a thread of the watch, instead of the end of the process: both are requests to close
// that the program may refuse. One watch at a time; while it lives, neither ends the process.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onInterrupt);
  // Stops the watch's thread and gives both their usual effect back.
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // False when the system refused it; the signals then keep their usual effect.
  bool active() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
