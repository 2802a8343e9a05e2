/*
 * Starts a program with its own folder, environment and output, and follows it until it ends. The
 * constructor forks, Wait collects the exit status and keeps it in status_, and Signal and the
 * destructor consult that result before they send a signal. Output goes to a file, which can be
 * read back at any time.
 */
#include "support/platform/test_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// The current environment without the variables named in `changes`, then the changes themselves;
// an empty value thus removes a variable.
std::vector<std::string> BuildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string item = *entry;
    bool replaced = false;
    // The "=" belongs to the prefix, so a change to HOME leaves HOMEDIR alone.
    for (const auto& [name, value] : changes) replaced = replaced || item.rfind(name + "=", 0) == 0;
    if (!replaced) result.push_back(item);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) result.push_back(name + "=" + value);
  }
  return result;
}

// The result points into `texts`, which must stay alive and unchanged while it is used. The null
// at the end is the terminator execve expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TestProgram::TestProgram(const Options& options) : outputFile_(options.outputFile) {
  // Everything the child needs is prepared before the fork: after it, only system calls.
  std::vector<std::string> argumentTexts = {options.program};
  argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environmentTexts = BuildEnvironment(options.environment);
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int output = -1;
  if (options.outputToClosedPipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      ::close(ends[0]);
      // With the read end closed, the child's writes raise SIGPIPE or, if it ignores that, fail
      // with EPIPE.
      output = ends[1];
    }
  } else {
    output = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (input < 0 || output < 0) {
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // Exit code 126 means the folder could not be entered, 127 that the program could not be
    // started. The chdir comes first, so a relative program path counts from options.folder.
    if (::chdir(options.folder.c_str()) != 0) ::_exit(126);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    // A new process group: a signal meant for the test runner's group does not reach it.
    ::setpgid(0, 0);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(input);
  ::close(output);
}

TestProgram::~TestProgram() {
  // Wait(0) collects a child that has already ended, so the kill is for one still running.
  if (pid_ > 0 && Wait(0) < 0) {
    ::kill(pid_, SIGKILL);
    // Collects the killed child, so that it does not stay behind as a zombie.
    Wait(10000);
  }
}

int TestProgram::Wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  // waitpid yields a child's status once, so later calls answer from the saved one.
  if (status_ >= 0) return status_;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int raw = 0;
    pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      // Death by signal is reported as shells do it: SIGKILL, number 9, becomes 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return status_;
    }
    // Checked after waitpid, so a timeout of 0 still looks once.
    if (r < 0 || std::chrono::steady_clock::now() >= end) return -1;
    // waitpid has no timeout of its own, hence the polling.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TestProgram::Signal(int signal) const {
  // Once the child is collected, its pid may belong to another process.
  if (pid_ > 0 && status_ < 0) ::kill(pid_, signal);
}

std::string TestProgram::Output() const {
  std::ifstream in(outputFile_, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
