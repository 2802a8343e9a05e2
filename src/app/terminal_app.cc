/*
 * Builds the screen, message-box services, session and window in that order, runs the window until
 * it closes and has the session turn its answer into the exit status.
 */
#include "app/terminal_app.h"

#include "app/screen_ui_services.h"
#include "app/terminal_screen.h"
#include "app/terminal_window.h"
#include "app/update_session.h"
#include "platform/console.h"

int TerminalApp::Run() {
  KeepRunningWithoutReader();
  TerminalScreen screen(OutputIsTerminal(), InputIsTerminal());
  ScreenUiServices uiServices(&screen);
  UpdateSession session(UpdateSession::StartFolder());
  TerminalWindow window(&screen, &session);
  const bool interrupted = window.Run();
  return session.End(interrupted);
}
