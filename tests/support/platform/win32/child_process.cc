/*
 * Runs command lines and programs to their end, and runs a piece of work in a second process that
 * is killed after a delay. RunAndKillChild holds both sides of that: the parent puts its folder
 * and an event name into environment variables and starts this executable on the current test, and
 * the copy finds them set and goes into RunAsChild. The event orders the two processes, so the
 * delay counts from the end of the preparation and not from the start of the process.
 */
#include "support/platform/child_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/platform/win32/windows_process.h"

namespace {

// Windows cannot fork: RunAndKillChild starts this test program again on the running test alone,
// and that copy, on reaching the same call, runs `prepare` and `work` in the parent's folder.
constexpr wchar_t kFolderVariable[] = L"MW_KILL_CHILD_FOLDER";
constexpr wchar_t kEventVariable[] = L"MW_KILL_CHILD_EVENT";

// A variable that is not set and one too long for the buffer both give an empty string, which
// RunAndKillChild takes to mean that it is the parent.
std::wstring Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH + 1];
  const DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH + 1);
  return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(value, n);
}

[[noreturn]] void RunAsChild(const std::wstring& folder, const std::wstring& eventName,
                             const std::function<bool()>& prepare,
                             const std::function<void()>& work) {
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
  // Leaving before SetEvent is how a failure is reported: the parent's wait then ends on the
  // process handle instead of the event.
  if (ready == nullptr || !::SetCurrentDirectoryW(folder.c_str()) || !prepare()) ::ExitProcess(1);
  ::SetEvent(ready);
  work();
  ::ExitProcess(0);
}

}  // namespace

int RunCommandLine(const std::string& command) {
  return ::_wsystem(WideFromUtf8Text(command).c_str());
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile, const std::string& errorFile) {
  HANDLE input = InheritableInput();
  HANDLE output = InheritableOutputFile(outputFile);
  HANDLE error = InheritableOutputFile(errorFile);
  HANDLE process = nullptr;
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE &&
      error != INVALID_HANDLE_VALUE) {
    process = StartProcess(program, arguments, "", input, output, error, nullptr);
  }
  // The child has its own inherited copies by now, so the parent's are closed whether or not the
  // start succeeded.
  for (HANDLE handle : {input, output, error}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (process == nullptr) return -1;
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(process, &code) != 0;
  ::CloseHandle(process);
  // Codes above the int range come out negative: 0xC0000005 gives -1073741819.
  return ended ? static_cast<int>(code) : -1;
}

bool RunAndKillChild(const std::function<bool()>& prepare, const std::function<void()>& work,
                     std::chrono::microseconds killAfter) {
  const std::wstring childFolder = Variable(kFolderVariable);
  // RunAsChild never returns, so everything below runs in the parent alone.
  if (!childFolder.empty()) RunAsChild(childFolder, Variable(kEventVariable), prepare, work);

  static std::atomic<int> counter{0};
  // The process id and the counter keep names apart: in process 4120 the first two calls use
  // "mw-kill-child-4120-0" and "mw-kill-child-4120-1".
  const std::wstring eventName = L"mw-kill-child-" + std::to_wstring(::GetCurrentProcessId()) +
                                 L"-" + std::to_wstring(counter.fetch_add(1));
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  if (ready == nullptr) return false;
  wchar_t folder[MAX_PATH + 1];
  const DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, folder);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  HANDLE process = nullptr;
  if (n > 0 && n <= MAX_PATH && test != nullptr) {
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    ::SetEnvironmentVariableW(kFolderVariable, folder);
    ::SetEnvironmentVariableW(kEventVariable, eventName.c_str());
    HANDLE input = InheritableInput();
    // The null environment makes the child copy this process's own, so both variables must be set
    // before this call. They are cleared right after it, or the next RunAndKillChild here would
    // take itself for the child.
    process = StartProcess(ThisProgramPath(), {filter}, "", input, input, input, nullptr);
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    ::SetEnvironmentVariableW(kFolderVariable, nullptr);
    ::SetEnvironmentVariableW(kEventVariable, nullptr);
  }
  bool prepared = false;
  if (process != nullptr) {
    // With both handles signaled the wait reports the lower index, so a child that got ready and
    // has already finished its work still counts as prepared.
    HANDLE both[] = {ready, process};
    // The child ends before it is ready only when it failed to prepare.
    prepared = ::WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0;
    if (prepared) std::this_thread::sleep_for(killAfter);
    ::TerminateProcess(process, 137);
    ::WaitForSingleObject(process, INFINITE);
    ::CloseHandle(process);
  }
  ::CloseHandle(ready);
  return prepared;
}
