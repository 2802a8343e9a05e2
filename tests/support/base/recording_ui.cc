/*
 * Takes the place of the installed UI services, then puts the previous ones back, so nested
 * instances must end in reverse order. Attaching the viewer follows each switch, so the lookup
 * goes to the services now installed.
 */
#include "support/base/recording_ui.h"

#include "base/debug_output.h"

namespace {
int g_fakeViewer;
}

RecordingUi::RecordingUi(bool viewerPresent)
    : viewerPresent_(viewerPresent), previous_(InstallUiServices(this)) {
  AttachDebugViewer(nullptr, nullptr);
}

RecordingUi::~RecordingUi() {
  InstallUiServices(previous_);
  AttachDebugViewer(nullptr, nullptr);
}

WindowHandle RecordingUi::FindTopWindow(const char*, const char*) {
  return viewerPresent_ ? &g_fakeViewer : nullptr;
}

void RecordingUi::SendDebugLine(WindowHandle, const char* text) { debugLines.emplace_back(text); }

void RecordingUi::ShowMessageBox(WindowHandle owner, const char* text, const char*) {
  boxes.emplace_back(text);
  boxOwners.push_back(owner);
}
