#include "support/platform/child_process.h"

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
    _exit(0);
  }
  close(ready[1]);
  char go = 0;
  const bool prepared = read(ready[0], &go, 1) == 1;
  close(ready[0]);
  if (prepared) std::this_thread::sleep_for(killAfter);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return prepared;
}
