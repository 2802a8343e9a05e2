// Both copies of the elevated restart, with the platform's own start and the dialog program's
// own wait: run in a folder without arguments, it starts itself again through
// UiServices::StartElevated (exit status 0 once that copy has started, 1 otherwise), waits a
// while and leaves "starter-ended.txt" as its last act. The copy so started waits for it
// (StarterWait), then writes "elevated.txt" in the folder it was moved into: whether the first
// copy had ended by then, and the current directory.
#include <windows.h>

#include <fstream>
#include <string>

#include "app/win32/starter_wait.h"
#include "platform/ui_services.h"

namespace {

std::string CurrentFolder() {
  char folder[MAX_PATH] = {};
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  return std::string(folder, n < MAX_PATH ? n : 0);
}

}  // namespace

int main(int argc, char**) {
  if (argc > 1) {
    StarterWait::FromCommandLine();
    const bool starterEnded = GetFileAttributesA("starter-ended.txt") != INVALID_FILE_ATTRIBUTES;
    std::ofstream("elevated.txt") << "starter ended: " << (starterEnded ? "yes" : "no") << "\n"
                                  << "folder: " << CurrentFolder() << "\n";
    return 0;
  }
  const std::string folder = CurrentFolder();
  // Started elsewhere, the new copy must still land in the tool folder.
  SetCurrentDirectoryA("C:\\");
  if (!CurrentUiServices()->StartElevated(folder.c_str())) return 1;
  Sleep(2000);
  std::ofstream(folder + "\\starter-ended.txt") << "ended\n";
  return 0;
}
