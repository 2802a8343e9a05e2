#pragma once
#include <mutex>
#include <string>

// The console form of the main dialog: a caption, a status line above a progress bar, and
// message boxes. On a terminal the status line and the bar are redrawn in place and a box is a
// framed block; otherwise every change is one plain line. A box waits for Enter only when the
// input is a terminal. Texts are GBK bytes, shown as UTF-8. Safe to call from any thread; boxes
// are shown one at a time.
class TerminalScreen {
 public:
  TerminalScreen(bool drawInPlace, bool waitForEnter);
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  bool waitsForEnter() const { return waitForEnter_; }

  // Shows the window: the caption, then the status line and the bar.
  void Open(const char* caption, const char* status);
  void SetStatus(const char* text);
  // The bar keeps its position within its range, as a progress control does.
  void SetRange(int lower, int upper);
  void SetPosition(int position);
  int Position();
  void Range(int* lower, int* upper);
  // A box with an OK button; returns when it was confirmed (at once when nobody can answer).
  void ShowBox(const char* text, const char* caption);
  // A line below the window that is no part of it, such as how to close it.
  void ShowHint(const char* text);
  // Leaves the console on a fresh line after the window.
  void Close();

 private:
  // Callers hold mutex_.
  void DrawWindow();
  void DrawBox(const std::string& text, const std::string& caption);
  void Print(const std::string& gbk);

  const bool drawInPlace_;
  const bool waitForEnter_;
  std::mutex boxMutex_;  // one box at a time
  std::mutex mutex_;
  bool open_ = false;
  bool drawn_ = false;  // the status line and the bar are the last two lines on the terminal
  bool boxShown_ = false;
  std::string status_;
  int lower_ = 0;
  int upper_ = 100;
  int position_ = 0;
};
