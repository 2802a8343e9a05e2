#pragma once
#include <string>
#include <vector>

// A program started for a test: in a given folder, with standard input from /dev/null, standard
// output and error into a file, and a chosen environment. Waited for (and killed, if still
// running) on destruction.
class TestProgram {
 public:
  struct Options {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
    std::string outputFile;
    // Standard output and error go into a pipe that nobody reads: its reading end is closed.
    bool outputToClosedPipe = false;
    // Added to (or, with an empty value, removed from) the test's own environment.
    std::vector<std::pair<std::string, std::string>> environment;
  };

  explicit TestProgram(const Options& options);
  ~TestProgram();
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits up to `timeoutMs`: the exit status, 128 + the signal for a killed program, or -1 when
  // it is still running (or never started).
  int Wait(int timeoutMs);
  void Signal(int signal) const;
  // What the program wrote so far.
  std::string Output() const;
  // Waits up to `timeoutMs` until the output holds `text`.
  bool WaitForOutput(const std::string& text, int timeoutMs) const;

 private:
  int pid_ = -1;
  void* process_ = nullptr;  // the process handle where the system has one
  int status_ = -1;
  std::string outputFile_;
};
