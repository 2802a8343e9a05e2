#include "update/update_reporter.h"

#include <cstdio>

#include "platform/env.h"
#include "update/gbk_text.h"
#include "update/update_texts.h"

void UpdateReporter::ShowStatus(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  ShowStatusV(format, arguments);
  va_end(arguments);
}

void UpdateReporter::ShowMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  ShowMessageV(format, arguments);
  va_end(arguments);
}

void UpdateReporter::ShowStatusV(const char* format, va_list arguments) {
  char text[kReportSize];
  FormatReport(text, format, arguments);
  SetStatus(text);
}

void UpdateReporter::ShowMessageV(const char* format, va_list arguments) {
  char text[kReportSize];
  FormatReport(text, format, arguments);
  ShowBox(text, update_text::kCaption, UpdateUi::BoxIcon::kInformation);
}

void UpdateReporter::FormatReport(char (&shown)[kReportSize], const char* format,
                                  va_list arguments) {
  char text[kReportSize];
  std::vsnprintf(text, sizeof text, format, arguments);
  DropBrokenGbkTail(text);
  // Names from a package may hold control bytes; shown raw they would break the line.
  EscapeControlBytes(text, shown, sizeof shown);
}

void UpdateReporter::SetProgress(int position) {
  // The bar shows nothing outside its range; a position it shows already is not sent again.
  position = position < rangeLower_ ? rangeLower_ : position > rangeUpper_ ? rangeUpper_ : position;
  if (position == position_) return;
  position_ = position;
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  ui->SetProgressPosition(position);
}

void UpdateReporter::ShowBox(const char* text, const char* caption, UpdateUi::BoxIcon icon) {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  ui->ShowMessage(text, caption, icon);
}

bool UpdateReporter::AskYesNo(const char* format, ...) {
  char text[kReportSize];
  va_list arguments;
  va_start(arguments, format);
  FormatReport(text, format, arguments);
  va_end(arguments);
  if (ui_ == nullptr) return false;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  return ui->AskYesNo(text, update_text::kCaption);
}

void UpdateReporter::SetStatus(const char* text) {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  ui->SetStatus(text);
}

void UpdateReporter::SetRange(int lower, int upper) {
  rangeLower_ = lower;
  rangeUpper_ = upper;
  // What the bar shows after a new range is its own affair: the next position is sent.
  position_ = kPositionUnknown;
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  ui->SetProgressRange(lower, upper);
}

int UpdateReporter::Position() const {
  return position_ == kPositionUnknown ? rangeLower_ : position_;
}

void UpdateReporter::Range(int* lower, int* upper) const {
  *lower = rangeLower_;
  *upper = rangeUpper_;
}

void UpdateReporter::ShowResult(bool succeeded) {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  ui->ShowResult(succeeded);
}

void UpdateReporter::RequestClose() {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate_);
  ui->RequestClose();
}

void UpdateReporter::Sleep(int milliseconds) {
  GatePass pass(gate_);
  CurrentEnv()->SleepMs(milliseconds);
}
