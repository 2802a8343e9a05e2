/*
 * Runs child processes on POSIX and waits for them. RunCommandLine goes through the shell, while
 * RunProgram uses fork and execv, so its arguments reach the program without shell quoting.
 * RunAndKillChild forks without exec, because the child has to run functions of this very process.
 */
#include "support/platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

int RunCommandLine(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunAndKillChild(const std::function<bool()>& prepare, const std::function<void()>& work,
                     std::chrono::microseconds killAfter) {
  // The child sends one byte through this pipe once `prepare` has succeeded, which starts the
  // parent's clock.
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(ready[0]);
    close(ready[1]);
    return false;
  }
  if (child == 0) {
    close(ready[0]);
    if (!prepare()) _exit(1);
    char go = 1;
    if (write(ready[1], &go, 1) != 1) _exit(1);
    work();
    // _exit skips exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be written twice.
    _exit(0);
  }
  // Without this close the parent would hold a write end itself, and the read below would wait
  // forever when `prepare` fails.
  close(ready[1]);
  char go = 0;
  const bool prepared = read(ready[0], &go, 1) == 1;
  close(ready[0]);
  if (prepared) std::this_thread::sleep_for(killAfter);
  // Harmless if the child has already ended: until waitpid collects it, its pid cannot be reused.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Also true when `work` finished before the kill.
  return prepared;
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile, const std::string& errorFile) {
  std::vector<std::string> texts = {program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into `texts`, which must not change from here on.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // O_CLOEXEC closes this descriptor at the exec; the copy dup2 makes does not inherit the flag
  // and stays open.
  const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t child = -1;
  // If one of the opens failed, child stays -1: nothing is forked and the result is -1.
  if (input >= 0 && output >= 0 && error >= 0) child = fork();
  if (child == 0) {
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  for (int fd : {input, output, error}) {
    if (fd >= 0) ::close(fd);
  }
  if (child < 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
