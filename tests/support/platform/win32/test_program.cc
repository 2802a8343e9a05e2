/*
 * Starts a program for a test and follows it through its process handle. The handle stays null
 * when a step of the start fails, and Wait, Signal and the destructor check for that first. Wait
 * keeps the exit status once it has one, and from a status of 0 or more on Signal does nothing.
 * Output reads the file anew on each call, so it can be polled while the program still writes.
 */
#include "support/platform/test_program.h"

#include <windows.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/platform/win32/windows_process.h"

namespace {

// The test's own environment with the changes applied, as a block for CreateProcessW.
std::wstring BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& changes) {
  // The block is a run of entries that each end in a null character, with one more null after the
  // last: "A=1", null, "B=2", null, null.
  std::wstring block;
  wchar_t* own = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = own; entry != nullptr && *entry != L'\0';
       entry += wcslen(entry) + 1) {
    const std::wstring item = entry;
    bool replaced = false;
    for (const auto& [name, value] : changes) {
      // The "=" belongs to the comparison, so a change to PATH leaves PATHEXT alone. Case is
      // ignored, as Windows does for variable names.
      const std::wstring prefix = WideFromUtf8Text(name) + L"=";
      replaced = replaced || _wcsnicmp(item.c_str(), prefix.c_str(), prefix.size()) == 0;
    }
    if (!replaced) block += item + L'\0';
  }
  if (own != nullptr) ::FreeEnvironmentStringsW(own);
  // Changed names were dropped above, so a new value appears once, and an empty value simply
  // leaves the name out.
  for (const auto& [name, value] : changes) {
    if (!value.empty()) block += WideFromUtf8Text(name + "=" + value) + L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

TestProgram::TestProgram(const Options& options) : outputFile_(options.outputFile) {
  HANDLE input = InheritableInput();
  HANDLE output = INVALID_HANDLE_VALUE;
  if (options.outputToClosedPipe) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE reading = nullptr;
    // The reading end is closed before the program starts, so its very first write already fails.
    if (::CreatePipe(&reading, &output, &inherit, 0)) {
      ::CloseHandle(reading);
    } else {
      output = INVALID_HANDLE_VALUE;
    }
  } else {
    output = InheritableOutputFile(options.outputFile);
  }
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE) {
    const std::wstring environment = BuildEnvironment(options.environment);
    HANDLE process = StartProcess(options.program, options.arguments, options.folder, input, output,
                                  output, environment.c_str());
    if (process != nullptr) {
      process_ = process;
      // StartProcess makes the program the head of a new process group, so this id also names the
      // group that Signal sends Ctrl-Break to.
      pid_ = static_cast<int>(::GetProcessId(process));
    }
  }
  // The program works with its own inherited copies; the test keeps none of these handles open.
  if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
  if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
}

TestProgram::~TestProgram() {
  if (process_ == nullptr) return;
  if (Wait(0) < 0) {
    ::TerminateProcess(static_cast<HANDLE>(process_), 137);
    // TerminateProcess returns before the process is gone, so up to ten seconds are allowed for it
    // to end.
    Wait(10000);
  }
  ::CloseHandle(static_cast<HANDLE>(process_));
}

int TestProgram::Wait(int timeoutMs) {
  if (process_ == nullptr) return -1;
  if (status_ >= 0) return status_;
  const DWORD r =
      ::WaitForSingleObject(static_cast<HANDLE>(process_), static_cast<DWORD>(timeoutMs));
  if (r != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!::GetExitCodeProcess(static_cast<HANDLE>(process_), &code)) return -1;
  status_ = static_cast<int>(code);
  return status_;
}

// An interrupt is the console's Ctrl-Break for the program's own process group; anything else
// ends the program as a kill would, with 128 + the signal as its status.
void TestProgram::Signal(int signal) const {
  if (process_ == nullptr || status_ >= 0) return;
  // Ctrl-C would not do here: it is disabled in a process that was started in a new process group.
  if (signal == SIGINT) {
    ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(pid_));
  } else {
    ::TerminateProcess(static_cast<HANDLE>(process_), static_cast<UINT>(128 + signal));
  }
}

std::string TestProgram::Output() const {
  std::ifstream in(WideFromUtf8Text(outputFile_).c_str(), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
