/*
 * Formats debug lines and error texts into fixed stack buffers and passes them to the current UI
 * services. Two process-wide window handles steer this: the viewer receives debug lines, and the
 * owner is the parent given to message boxes. Error texts take both routes, the debug channel
 * first because the message box blocks until it is closed.
 */
#include "base/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
WindowHandle g_viewer = nullptr;
WindowHandle g_owner = nullptr;
constexpr int kDebugLineSize = 256;
constexpr int kErrorLineSize = 260;

void ShowErrorText(const char* text) {
  // The text is already formatted, so it goes through "%s"; a percent sign in it would otherwise
  // be read as a conversion.
  DebugPrint("%s", text);
  CurrentUiServices()->ShowMessageBox(g_owner, text, nullptr);
}
}  // namespace

WindowHandle AttachDebugViewer(const char* className, const char* title) {
  g_viewer = CurrentUiServices()->FindTopWindow(className, title);
  return g_viewer;
}

void SetErrorBoxOwner(WindowHandle window) { g_owner = window; }

void DebugPrint(const char* format, ...) {
  if (g_viewer == nullptr) return;
  char line[kDebugLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  CurrentUiServices()->SendDebugLine(g_viewer, line);
}

void ErrorBox(const char* format, ...) {
  char line[kErrorLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ShowErrorText(line);
}

void AssertFailed(const char* sourceFile, int line) {
  char text[kErrorLineSize];
  std::snprintf(text, sizeof text, "Assert failed in %s, line = %i", sourceFile, line);
  DebugPrint("%s", text);
  ShowErrorText(text);
  std::exit(1);
}
