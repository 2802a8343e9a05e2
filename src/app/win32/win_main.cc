// Mendwell.exe: applies an offline update package to the installed game, in a dialog.
#include <windows.h>

#include "app/win32/windows_app.h"
#include "codec/codec_ini_packer.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  InstallCodecIniPacker();
  WindowsApp app;
  return app.Run();
}
