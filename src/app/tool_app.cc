#include "app/tool_app.h"

#include "app/main_dialog.h"
#include "app/screen_ui_services.h"
#include "app/startup_guard.h"
#include "app/terminal_screen.h"
#include "platform/console.h"

namespace {

// Constructed before the dialog and destroyed at process exit, like the guard of a window
// program; its lock lives exactly as long as the process.
StartupGuard g_startupGuard;

}  // namespace

int ToolApp::Run() {
  KeepRunningWithoutReader();
  TerminalScreen screen(OutputIsTerminal(), InputIsTerminal());
  ScreenUiServices uiServices(&screen);
  MainDialog dialog(&screen, &g_startupGuard);
  const MainDialog::Result result = dialog.Run();
  // An abandoned worker may still be inside a call on the dialog or the screen: the process ends
  // here, as it would with the worker's thread ended by force, rather than destroy them under it.
  if (result.workerAbandoned) EndProcessNow(result.exitStatus);
  return result.exitStatus;
}
