#pragma once
#include <functional>
#include <memory>

// Turns the user's interrupt (Ctrl-C) into a call on a thread of the watch, instead of the end
// of the process. One watch at a time; while it lives, the interrupt no longer ends the process.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onInterrupt);
  // Stops the watch's thread and gives the interrupt its usual effect back.
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // False when the system refused it; the interrupt then keeps its usual effect.
  bool active() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
