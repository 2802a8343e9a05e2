#include "app/win32/tool_app.h"

#include <windows.h>

#include <commctrl.h>

#include "app/startup_guard.h"
#include "app/win32/main_dialog.h"

namespace {

// Constructed before the dialog and destroyed at process exit; its lock lives exactly as long as
// the process.
StartupGuard g_startupGuard;

}  // namespace

bool ToolApp::InitInstance() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  MainDialog dialog(&g_startupGuard);
  dialog.DoModal();
  exitStatus_ = dialog.exitStatus();
  // The worker was ended by force and may have held a lock of the heap or the C library when it
  // was: nothing more runs in this process (no destructor, no exit handler) that could wait for
  // one. The system releases the single-instance lock with the process.
  if (dialog.workerAbandoned()) TerminateProcess(GetCurrentProcess(), exitStatus_);
  return false;
}
