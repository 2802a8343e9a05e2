#include <cstdio>

#include "platform/text_encoding.h"
#include "platform/ui_services.h"

namespace {

// A terminal has no windows: no viewer is ever found, and a message box is a line on stderr.
class TerminalUiServices final : public UiServices {
 public:
  WindowHandle FindTopWindow(const char*, const char*) override { return nullptr; }
  void SendDebugLine(WindowHandle, const char*) override {}
  void ShowMessageBox(WindowHandle, const char* text, const char* caption) override {
    if (caption != nullptr && caption[0] != '\0') std::fprintf(stderr, "%s: ", GbkToUtf8(caption).c_str());
    std::fprintf(stderr, "%s\n", GbkToUtf8(text).c_str());
  }
};

}  // namespace

UiServices* DefaultUiServices() {
  static TerminalUiServices services;
  return &services;
}
