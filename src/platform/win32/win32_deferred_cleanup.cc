#include <windows.h>

#include <string>

#include "platform/deferred_cleanup.h"
#include "platform/marked_path.h"
#include "platform/win32/clear_up_script.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/win32_path.h"

namespace {

// The script is a new file: whatever stood under its name (a link above all) is removed, never
// written through.
bool WriteScript(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateNewFile(path, 0);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
  return ok && written == text.size();
}

// The command interpreter of the system, by its full path: a "cmd.exe" in the tool's folder must
// not be the one started.
std::wstring CommandInterpreter() {
  wchar_t system[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"cmd.exe";
  return std::wstring(system, n) + L"\\cmd.exe";
}

// The executable's name as the GBK script can write it: its own name, or where GBK cannot write
// that (a marked name), the short name Windows may keep beside it.
bool ScriptNameOf(const std::wstring& folderSlash, const char* executableName, std::string* out) {
  if (MarkedPartLength(executableName) == 0) {
    *out = executableName;
    return true;
  }
  const std::wstring longPath = folderSlash + WidePath(executableName);
  wchar_t shortPath[MAX_PATH];
  const DWORD n = ::GetShortPathNameW(longPath.c_str(), shortPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const std::wstring_view shortName =
      std::wstring_view(shortPath, n)
          .substr(std::wstring_view(shortPath, n).find_last_of(L"\\/") + 1);
  *out = GbkFromWide(shortName);
  return WideFromGbk(*out) == shortName;
}

}  // namespace

int64_t CurrentProcessId() { return static_cast<int64_t>(::GetCurrentProcessId()); }

bool StartFolderCleanup(const char* folder, const char* executableName) {
  return StartFolderCleanupAfter(CurrentProcessId(), folder, executableName);
}

// The script waits for the executable to become deletable, which it is once every process of it
// has ended: the process id is not needed.
bool StartFolderCleanupAfter(int64_t, const char* folder, const char* executableName) {
  if (folder == nullptr || executableName == nullptr || executableName[0] == '\0') return false;
  const std::wstring wideFolder = WidePath(folder);
  std::wstring folderSlash = wideFolder;
  if (!folderSlash.empty() && folderSlash.back() != L'\\' && folderSlash.back() != L'/')
    folderSlash += L'\\';
  std::string scriptExe;
  if (!ScriptNameOf(folderSlash, executableName, &scriptExe)) return false;
  if (!WriteScript(folderSlash + WideFromGbk(kClearUpScriptName),
                   ClearUpScriptText(scriptExe.c_str())))
    return false;

  std::wstring interpreter = CommandInterpreter();
  std::wstring commandLine = L"\"" + interpreter + L"\" /c " + WideFromGbk(kClearUpScriptName);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(interpreter.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, wideFolder.c_str(), &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}
