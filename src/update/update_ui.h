#pragma once

// What the update job needs of a user interface: a status line, a progress bar, message boxes,
// the run's result and the close request. The worker calls these on its own thread; an
// implementation carries each out on its user-interface thread and returns when it is done (a
// message box returns when the user has closed it). Texts are GBK bytes; an implementation converts
// them only at the screen.
class UpdateUi {
 public:
  enum class BoxIcon { kNone, kInformation };

  virtual ~UpdateUi() = default;
  // Replaces the status line's text (at most 255 bytes).
  virtual void SetStatus(const char* text) = 0;
  // A box with an OK button and no owner window; an empty caption shows none.
  virtual void ShowMessage(const char* text, const char* caption, BoxIcon icon) = 0;
  // A question box with Yes and No buttons: true when the user chose Yes. A frontend that cannot
  // ask answers No.
  virtual bool AskYesNo(const char* /*text*/, const char* /*caption*/) { return false; }
  // The bar: the worker keeps what it set and never reads it back.
  virtual void SetProgressRange(int lower, int upper) = 0;
  virtual void SetProgressPosition(int position) = 0;
  // The run has failed or succeeded, told once, as soon as it is known: before the box that tells
  // the player of an update's end, after the boxes of a failed version check. A run another copy
  // refused tells none.
  virtual void ShowResult(bool succeeded) = 0;
  // Asks the main window to close and returns when the request was handled. The worker's last act.
  virtual void RequestClose() = 0;
};
