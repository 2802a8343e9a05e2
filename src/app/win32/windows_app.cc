/*
 * Runs the dialog program from common-control setup to exit status, building the session before
 * the dialog that uses it.
 */
#include "app/win32/windows_app.h"

#include <windows.h>

#include <commctrl.h>

#include "app/update_session.h"
#include "app/win32/com_apartment.h"
#include "app/win32/starter_wait.h"
#include "app/win32/windows_dialog.h"

int WindowsApp::Run() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // This may change the current directory, so it runs before the start folder is asked for.
  StarterWait::FromCommandLine();
  // For the taskbar button's shell object; it outlives the dialog.
  ComApartment com;
  UpdateSession session(UpdateSession::StartFolder());
  WindowsDialog dialog(&session);
  dialog.DoModal();
  return session.End(false);
}
