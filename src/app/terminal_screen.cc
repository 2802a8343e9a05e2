/*
 * Shows a status line with a progress bar redrawn in place, or prints plain lines when
 * drawInPlace_ is off. The setters keep their values under mutex_ and produce output only while
 * the screen is open. ShowBox holds redrawing back through boxShown_, and drawn_ tells whether the
 * window is the last thing on the terminal, which decides if the next drawing may move the cursor
 * up.
 */
#include "app/terminal_screen.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/app_texts.h"
#include "app/gbk_columns.h"
#include "platform/console.h"
#include "platform/text_encoding.h"

namespace {

constexpr int kBarColumns = 50;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TerminalScreen::TerminalScreen(bool drawInPlace, bool waitForEnter)
    : drawInPlace_(drawInPlace), waitForEnter_(waitForEnter) {}

// Text stays GBK until here because the layout counts bytes as columns, which no longer holds once
// it is UTF-8.
void TerminalScreen::Print(const std::string& gbk) {
  std::fputs(GbkToUtf8(gbk.c_str()).c_str(), stdout);
}

void TerminalScreen::Open(const char* caption, const char* status) {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = true;
  status_ = Text(status);
  Print(Text(caption) + "\n");
  if (drawInPlace_) {
    DrawWindow();
  } else {
    Print("status: " + status_ + "\n");
  }
  std::fflush(stdout);
}

void TerminalScreen::SetStatus(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string status = Text(text);
  // A repeated status prints nothing, which keeps duplicate lines out of plain output.
  if (status == status_) return;
  status_ = status;
  if (!open_) return;
  if (drawInPlace_) {
    DrawWindow();
  } else {
    Print("status: " + status_ + "\n");
  }
  std::fflush(stdout);
}

void TerminalScreen::SetRange(int lower, int upper) {
  std::lock_guard<std::mutex> lock(mutex_);
  lower_ = lower;
  upper_ = upper;
  // std::max keeps the bounds in order when upper lies below lower, as std::clamp requires. The
  // new range shows only with the next drawing.
  position_ = std::clamp(position_, lower_, std::max(lower_, upper_));
}

void TerminalScreen::SetPosition(int position) {
  std::lock_guard<std::mutex> lock(mutex_);
  position = std::clamp(position, lower_, std::max(lower_, upper_));
  if (position == position_) return;
  position_ = position;
  if (!open_) return;
  if (drawInPlace_) {
    DrawWindow();
  } else {
    Print("progress: " + std::to_string(position_) + "\n");
  }
  std::fflush(stdout);
}

int TerminalScreen::Position() {
  std::lock_guard<std::mutex> lock(mutex_);
  return position_;
}

void TerminalScreen::Range(int* lower, int* upper) {
  std::lock_guard<std::mutex> lock(mutex_);
  *lower = lower_;
  *upper = upper_;
}

// Expects the caller to hold mutex_.
void TerminalScreen::DrawWindow() {
  // While a box is shown the window is not redrawn; it comes back below the box.
  if (boxShown_) return;
  // One column stays free so that a full line does not wrap; the redraw goes up by exactly one
  // line.
  const int columns = std::max(ConsoleColumns() - 1, 20);
  std::string out;
  if (drawn_) out += "\r\x1B[1A\x1B[J";  // back to the start of the status line, clear below
  out += std::string(GbkPrefix(status_, columns)) + "\n";
  // The brackets, the space and the four-character percentage take 7 columns: 20 columns leave 13
  // for the bar.
  const int barColumns = std::min(kBarColumns, columns - 7);
  // At least 1, so an empty range does not divide by zero.
  const int span = std::max(upper_ - lower_, 1);
  // Widened before multiplying to avoid overflow. With range 0 to 200, position 50 and 50 bar
  // columns, 12 are filled and the percentage is 25.
  const int filled =
      static_cast<int>(static_cast<long long>(position_ - lower_) * barColumns / span);
  const int percent = static_cast<int>(static_cast<long long>(position_ - lower_) * 100 / span);
  char number[8];
  std::snprintf(number, sizeof number, "%3d%%", percent);
  out += "[" + std::string(filled, '#') + std::string(barColumns - filled, '-') + "] " + number;
  Print(out);
  drawn_ = true;
}

void TerminalScreen::DrawBox(const std::string& text, const std::string& caption) {
  const int columns = std::max(ConsoleColumns() - 1, 20);
  // The side borders with their spaces take 4 columns.
  const int innerLimit = columns - 4;
  // The caption's "[ " and " ]" need 4 more: text "abc" with caption "Hi" gives an inner width of
  // 6.
  int inner = std::max(GbkColumns(text), caption.empty() ? 0 : GbkColumns(caption) + 4);
  inner = std::min(inner, innerLimit);
  std::string out = drawn_ ? "\n\n" : "\n";
  std::string top = "+-";
  int used = 1;
  if (!caption.empty()) {
    std::string title = "[ " + std::string(GbkPrefix(caption, inner - 4)) + " ]";
    top += title;
    used += GbkColumns(title);
  }
  top += std::string(std::max(inner + 2 - used, 0), '-') + "+\n";
  out += top;
  for (const std::string& line : WrapGbk(text, inner)) {
    out += "| " + line + std::string(inner - GbkColumns(line), ' ') + " |\n";
  }
  out += "+" + std::string(inner + 2, '-') + "+\n";
  if (waitForEnter_) out += std::string("  ") + app_text::kPressEnter + "\n";
  Print(out);
  // The box is now last on the terminal, so the next window is drawn below it instead of over it.
  drawn_ = false;
}

void TerminalScreen::ShowBox(const char* text, const char* caption) {
  // Lets one box at a time through, while mutex_ is free during the wait so that other threads can
  // still set status and progress.
  std::lock_guard<std::mutex> box(boxMutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawInPlace_) {
      DrawBox(Text(text), Text(caption));
      boxShown_ = true;
    } else {
      std::string line = caption != nullptr && caption[0] != '\0'
                             ? "message [" + Text(caption) + "]: "
                             : "message: ";
      Print(line + Text(text) + "\n");
    }
    std::fflush(stdout);
  }
  if (waitForEnter_) {
    while (TakeInputLine(200) == 0) {
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (boxShown_) {
    boxShown_ = false;
    // Shows what changed while the box was up; after a Close in the meantime nothing is drawn.
    if (open_) DrawWindow();
    std::fflush(stdout);
  }
}

void TerminalScreen::ShowHint(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (drawInPlace_ && drawn_) {
    Print("\n" + Text(text));
    drawn_ = false;  // the window is no longer the last thing on the terminal
  } else {
    Print(Text(text) + "\n");
  }
  std::fflush(stdout);
}

// Later setter calls still store their values but print nothing.
void TerminalScreen::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (drawInPlace_) Print("\n");
  open_ = false;
  std::fflush(stdout);
}
